// The benchmarks open a company only for one of its users, as the program's
// company operations do; a file without users (what the generator writes with
// --no-register) opens without one. The PDF a printout writes is its owner's
// alone (0600).

#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
    QString out;
};

// A benchmark's command line, with its user's data folder (the program's
// company list, where the sign-in throttle keeps its count) under home.
Run runTool(const QString& tool, const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(QStringLiteral(QUILLARY_BIN_DIR "/") + tool, args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
        QString::fromUtf8(p.readAllStandardOutput())};
}

int printingRows(const QString& file)
{
    db::open(QStringLiteral("look"), file);
    const int n = db::scalar(QStringLiteral("look"), QStringLiteral("SELECT count(*) FROM Printing")).toInt();
    db::close(QStringLiteral("look"));
    return n;
}

// A company file without users (as the generator writes it with
// --no-register) in the folder; empty when it could not be written.
QString companyWithoutUsers(const QTemporaryDir& home)
{
    const QString file = home.filePath(QStringLiteral("generated.db"));
    testing::TempCompany company;
    db::close(db::CompanyDatabase);
    return QFile::copy(companyDatabasePath(), file) ? file : QString();
}

} // namespace

class TestBenchAccess : public QObject {
    Q_OBJECT
private slots:
    void companyWithUsersOpensOnlyForOne_data()
    {
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<QString>("refusal"); // empty: opened
        const companyaccess::Credentials u = testing::testUser();
        QTest::newRow("no user") << QStringList{} << "give one of them with --user NAME --password PASSWORD";
        QTest::newRow("wrong password") << QStringList{QStringLiteral("--user"), u.userName, QStringLiteral("--password"),
            QStringLiteral("wrong")} << "Access Denied.";
        QTest::newRow("unknown user") << QStringList{QStringLiteral("--user"), QStringLiteral("nobody"),
            QStringLiteral("--password"), u.password} << "Access Denied.";
        QTest::newRow("a user of the company") << QStringList{QStringLiteral("--user"), u.userName,
            QStringLiteral("--password"), u.password} << "";
    }

    void companyWithUsersOpensOnlyForOne()
    {
        QFETCH(QStringList, user);
        QFETCH(QString, refusal);
        QTemporaryDir home;
        QString file;
        {
            testing::TempCompany company;
            testing::addTestUser(company.folder());
            db::close(db::CompanyDatabase);
            file = home.filePath(QStringLiteral("company.db"));
            QVERIFY(QFile::copy(companyDatabasePath(), file));
        }
        const QString pdf = home.filePath(QStringLiteral("ledger.pdf"));
        const Run fill = runTool(QStringLiteral("quillary-bench-ledgerpdf"), QStringList{QStringLiteral("fill"), file} + user,
            home.path());
        const Run printed = runTool(QStringLiteral("quillary-bench-ledgerpdf"),
            QStringList{QStringLiteral("pdf"), file, pdf} + user, home.path());
        const Run figures = runTool(QStringLiteral("quillary-bench-figures"),
            user + QStringList{QStringLiteral("--repeat"), QStringLiteral("1"), file}, home.path());
        if (refusal.isEmpty()) {
            QVERIFY2(fill.exitCode == 0, qPrintable(fill.err));
            QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
            QVERIFY2(figures.exitCode == 0, qPrintable(figures.err));
            QVERIFY(QFileInfo::exists(pdf));
            QCOMPARE(QFile::permissions(pdf) & ~(QFile::ReadUser | QFile::WriteUser),
                QFile::ReadOwner | QFile::WriteOwner);
            return;
        }
        for (const Run& r : {fill, printed, figures}) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
        }
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(printingRows(file), 0);
    }

    // What the generator writes with --no-register holds no user: the
    // benchmarks open it as it is.
    void fileWithoutUsersOpensWithoutOne()
    {
        QTemporaryDir home;
        const QString file = companyWithoutUsers(home);
        QVERIFY(!file.isEmpty());
        const Run figures = runTool(QStringLiteral("quillary-bench-figures"),
            {QStringLiteral("--repeat"), QStringLiteral("1"), file}, home.path());
        QVERIFY2(figures.exitCode == 0, qPrintable(figures.err));
    }

    // The GUI-stall probe walks report windows through the main window on a
    // copy of the company (the file given keeps its work tables as they
    // were) and gives a line for each step.
    void guiStallProbeWalksWindowsOnACopy()
    {
        QTemporaryDir home;
        const QString file = companyWithoutUsers(home);
        QVERIFY(!file.isEmpty());
        const Run walk = runTool(QStringLiteral("quillary-bench-guistall"),
            {QStringLiteral("--only"), QStringLiteral("frmTrialBalance,frmLedger2,frmNewCaseRegister"), file},
            home.path());
        QVERIFY2(walk.exitCode == 0, qPrintable(walk.err));
        for (const char* line : {"frmTrialBalance", "frmLedger2", "frmNewCaseRegister", "steps over 300 ms"})
            QVERIFY2(walk.out.contains(QString::fromLatin1(line)), qPrintable(walk.out));
        QVERIFY(walk.out.contains(QStringLiteral("close")));
        QCOMPARE(printingRows(file), 0);
    }
};

QTEST_MAIN(TestBenchAccess)
#include "tst_benchaccess.moc"
