#pragma once
// Creating a company: its "Data N" folder under the default data folder, its
// database expanded from the packed template, its row in the company list, its
// first rows (Company, FinancialYear, Session 1) and, when asked, the masters
// of an existing company. Either everything is made or nothing stays behind:
// the company is built in a temporary folder beside its "Data N" folder,
// which is renamed into place after the list row was committed; a failure
// removes the temporary folder and leaves no list row, and a killed run is
// finished or removed by the next start's sweep (companyfiles::FolderBuild):
// a company cut off before its first user is removed. Each new company gets
// its identity (companyidentity), in its database and its list row. The folder is readable by its owner only, and
// so is the database file.
// N is the new CompanyID: the largest in the list plus 1, moved on past any
// "Data N" folder already there, which is never reused.

#include <QDate>
#include <QString>
#include <functional>

#include "data/CompanyAccess.h"
#include "platform/MessageBox.h"

#include <optional>

namespace companycreation {

// What the creation window hands over at save.
struct NewCompany {
    QString companyName;
    QString dealsIn;
    QString address;
    QString address2;
    QString city;
    QString phone;
    QString mobile;
    QString email;
    QString website;
    QString tinNo;
    QString cstNo;
    QString itPan;
    QDate startDate;
    QDate endDate;
    QString sessionName;
    bool copyMasters = false;
    QString sourceFolder;  // folder of the company whose masters are copied
    // The grant of a user of that company: its masters (with its users) are
    // read only with it.
    std::optional<companyaccess::Grant> sourceAccess;
};

enum class Status {
    Created,
    // Refusals: nothing was made.
    NameEmpty,          // "Fill up Company Name"
    SessionEmpty,       // "Fill up Starting Session"
    PathEmpty,          // "Fill up Database Path"
    NameExists,         // "Master Already Exists"
    SourceNotSelected,  // "Source Company Not Selected"
    SourceAccessDenied, // "Access Denied.": no grant for the source company
    // Failures after something was made; what was made is removed again.
    Failed,
    CopyFailed,
};

struct Result {
    Status status = Status::Failed;
    qint64 companyId = 0;
    QString folder;            // the new company's folder
    long errorNumber = 0;      // of the failure, when an error box is still to be shown
    QString errorText;         // empty when the failing step showed its own box
    msg::Tail errorTail = msg::Tail::TrailingBlank; // the last sentence of that box
    bool cleanedUp = true;     // false when the folder could not be removed
    bool created() const { return status == Status::Created; }
};

// The refusal a save meets before anything is made, checked in the window's
// order (name, session, default data folder) and then the name in the list,
// the source company of a copy and the grant for it. Created means "no
// refusal".
Status checkBeforeSave(const NewCompany& input, const QString& defaultFolder);

// The CompanyID a save would take now: the first id from the largest in the
// list plus 1 on whose "Data N" folder under the default data folder is not
// there. The save takes it again inside its own transaction.
qint64 proposedCompanyId(const QString& defaultFolder);

// Runs the whole save. Needs the company list open (CompaniesDatabase). On
// success CompanyFolder is the new company's folder, CompanyDatabase is open on
// its database, CurrentSessionID is 1 and CurrentSessionName the session's
// name. On a failure CompanyFolder is as it was and no connection is left on
// the removed folder.
Result create(const NewCompany& input);

// A company made with other inputs (the financial-year change): the same
// folder, template, id and clean-up as create(), with the list row, the first
// rows and the masters given by the caller. Nothing is opened for the user:
// the new database is filled on TargetCompanyDatabase, which is closed again.
// CompanyFolder is not changed. A hook failing (throwing) removes the folder
// and the list row, and the result carries its error (status Failed).
struct Plan {
    QString errorSource;  // the procedure named in error texts
    std::function<void(qint64 id, const QString& folder)> writeListRow;  // on CompaniesDatabase
    std::function<void(const QString& connection)> writeFirstRows;       // on the new database
    std::function<void(const QString& connection)> copyMasters;          // on the new database
    // A finished company database to move into the folder in place of the
    // expanded template (checked as the template is); empty for the template.
    // It must lie on the file system of the default data folder.
    QString databaseFile;
};
Result createWith(const Plan& plan);

// A company whose database was made elsewhere (the large-company generator),
// registered as create() registers one: a new "Data N" folder holding the
// finished file as its database, and the input's row in the company list. The
// file brings its own first rows and users; nothing is opened. The refusals
// are those of checkBeforeSave, and the name is checked again inside the
// list's transaction (NameExists). On a failure the folder, with the file
// moved into it, is removed and no list row stays.
Result registerDatabase(const NewCompany& input, const QString& databaseFile);

// A company enters the list only with its first user. The company create()
// made last stays recorded for the next start's sweep (which removes it
// when it has no user) until it has one: settleFirstUser() drops the record
// once its database holds a user and returns true (true too when no company
// waits); false while it has none. The users window calls it when it closes
// after a creation; a new creation calls it for the one before.
bool settleFirstUser();

// The text the window shows after a failure (what failed, what was removed).
QString failureText(const Result& result);
// "New Company has been successfully created." ...
QString successText();
inline const QString kSuccessTitle = QStringLiteral("Company Created Successfully");

// How the packed template is expanded into a new database file (a temporary
// file, which becomes the company database once it has passed the check of a
// company database; a file that fails it stops the creation with the
// corrupt-file error). The program uses the coder; tests may put another in
// (an empty function restores the coder).
using TemplateExpander = std::function<void(const QString& packedTemplate, const QString& destination)>;
void setTemplateExpander(TemplateExpander expander);

// The points a creation passes, in order. Tests stop a creation at one of
// them as a kill would (setPointHook); the program sets no hook.
enum class Point {
    FolderMade,         // the temporary folder is there
    DatabaseInstalled,  // the checked database is in it
    Filled,             // the new database holds its rows; the list row is not committed
    ListCommitted,      // the list row is committed; the folder is not in place
    InPlace,            // the folder is in place
};
void setPointHook(std::function<void(Point)> hook);

// Called after a company was created and its database opened, before the users
// window opens: the main window switches its menus to the company-open state
// (and disables Delete Company) here.
void setOnCompanyOpened(std::function<void()> hook);
void notifyCompanyOpened();

} // namespace companycreation
