#pragma once
// A second copy of the program holding a company database, for the tests of
// what a restore or a deletion does while the company is open elsewhere, and
// of a save that copy makes meanwhile.

#include <QString>
#include <functional>
#include <memory>

class QProcess;

namespace testing {

// Another copy of the program with a company open: the test program itself,
// started again with "--hold-company FILE" (see runHoldingCopy), opens the
// database through the database layer and keeps it open until released.
class OtherCopy {
public:
    OtherCopy();
    ~OtherCopy(); // releases
    // Starts the copy and waits until it has the file open; false when it
    // did not open it.
    bool hold(const QString& file);
    // Lets the copy close the file and end; true when it ended well.
    bool release();
    // Asks the copy to save a voucher of that key into the file it holds (a
    // transaction of its own, as a save of the program begins it), without
    // waiting for it; saved() waits for it to end and is true when it was
    // saved.
    void beginSave(qint64 voucherId);
    bool saved();

private:
    std::unique_ptr<QProcess> m_process;
};
// Runs the work in another copy of the program: a child process of this
// test that opens the company database on a connection of its own (as
// db::CompanyDatabase), does the work there, as a clerk of another copy
// saving, and ends. True when the work ended without an exception. This
// copy's connection is closed meanwhile and opened again after.
bool runInOtherCopy(const std::function<void()>& work);

// For the main of a test program that uses OtherCopy: with the arguments
// "--hold-company FILE" it holds the file as OtherCopy asks (and saves into
// it when asked) and returns the exit code; with any others it returns -1
// and the tests run.
int runHoldingCopy(int argc, char** argv);
// The main of a widget test program that uses OtherCopy (in place of
// QTEST_MAIN).
#define QUILLARY_TEST_MAIN_WITH_OTHER_COPY(TestObject) \
    int main(int argc, char** argv) \
    { \
        const int held = testing::runHoldingCopy(argc, argv); \
        if (held >= 0) \
            return held; \
        QApplication app(argc, argv); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }

} // namespace testing
