#pragma once
// Fixtures shared by the tests: a temporary program and data folder, a small
// company database built from the schema files, and a recorder that answers
// message boxes.

#include "data/CompanyAccess.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

namespace testing {

// A file's bytes (empty when it cannot be read), and a file written whole
// (a failure fails the test).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Records every message box and answers from a queue (Yes/Ok when empty).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    void answer(msg::Answer a) { m_answers.append(a); }
    // Runs at the moment each box is shown, before it is answered.
    void onShown(std::function<void(const msg::Shown&)> hook) { m_onShown = std::move(hook); }
    const QList<msg::Shown>& shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    bool any(const QString& text) const;
    void clear() { m_shown.clear(); }

private:
    QList<msg::Shown> m_shown;
    QList<msg::Answer> m_answers;
    std::function<void(const msg::Shown&)> m_onShown;
};

// True when another connection can take the file for itself at once: no
// other connection holds a read or a write on it.
bool fileFree(const QString& path);
// True when another connection can lock the named connection's database at
// once: the program's own connection holds no transaction on it, neither a
// write nor a read.
bool databaseFree(const QString& connection);
// The same for the company database.
bool companyFree();

// Runs a statement on the work database of the company's printouts
// (attached to the connection as "printouts", writable for the statement),
// as a print writes there: for a test that plants the rows of an earlier print
// ("INSERT INTO printouts.Printing ...") or damages its table.
void execOnPrintouts(const QString& sql, const QVariantList& values = {});

// While it lives, the company database is open as a company whose printouts'
// work file could not be made: its printouts fill the company file's own
// Printing and Printing2, as they did before there was one. Made with the
// company open (opened again so); at its end, connections opened from then
// on get a work file again, and the company (when open) is opened again.
class CompanyWithoutWorkFile {
public:
    CompanyWithoutWorkFile();
    ~CompanyWithoutWorkFile();
    CompanyWithoutWorkFile(const CompanyWithoutWorkFile&) = delete;
    CompanyWithoutWorkFile& operator=(const CompanyWithoutWorkFile&) = delete;
};

// A temporary user-data folder (company list, scratch database) and program
// folder pointing at the build's bin folder. Restores the defaults on exit.
// The test function that makes one fails on Qt's warning of a connection
// used by a thread that did not open it.
class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    QString dataFolder() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The span of a test company's books: its financial year and the one
// session over it. April 2024 to March 2025 unless a test asks for another.
struct BooksYear {
    QDate from{2024, 4, 1};
    QDate to{2025, 3, 31};
    // The session's name; empty for the years' own ("2024-2025").
    QString name;
    // The year from April of the year given to March of the next.
    static BooksYear starting(int year) { return {QDate(year, 4, 1), QDate(year + 1, 3, 31), {}}; }
    QString sessionName() const;
};

// A blank company (schema plus the template's pre-defined rows) in a folder of
// the environment, open as the company database, CompanyFolder pointing at it.
// It holds the year it was given and session 1 over it, as the program makes
// a company, and that session is the one signed in to. Also opens the
// company list.
class TempCompany : public TempEnvironment {
public:
    explicit TempCompany(const BooksYear& year = {});
    ~TempCompany();
    QString folder() const;
    // Moves the open company's year and session 1 to another span (under
    // three years, so that the books keep a bound a date can fall outside).
    static void setBooks(const BooksYear& year);
};

// The user a test gives a company, so that the operations asking for one of
// its users (backup, restore, year change, copying its masters, deletion)
// may run on it.
companyaccess::Credentials testUser();
// Adds the test user to the company database in the folder unless it is
// there already.
void addTestUser(const QString& folder);
// The grant of the test user for the company in the folder, the user added
// first when it is missing (throws when the check does not grant it).
companyaccess::Grant grantFor(const QString& folder);

// A closing written straight into the open company database records the
// case balance its save records: the case's value (figures::CaseValueSql)
// less its receipts up to the closing's date.
void recordClosingBalance(qint64 closingId);

// Holds the password throttle in its wait for that user name at the company
// in the folder while it lives (its clock stands still after enough failed
// tries); the counts start again at the end.
class ThrottleHeld {
public:
    ThrottleHeld(const QString& folder, const QString& userName);
    ~ThrottleHeld();
};

} // namespace testing
