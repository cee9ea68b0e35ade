#pragma once
// The shared handles of the program's databases, the values kept for the
// whole run, and the key-press filters of the entry boxes.

#include <QString>
#include <QVariantList>

namespace shared {
// Folder of the open (or chosen) company, without a trailing separator.
inline QString CompanyFolder;
// Folder of the company being filled while a company or a year is created.
inline QString TargetCompanyFolder;
inline int CurrentCompanyID = 1;
inline double CurrentUserID = 0;
inline qint64 CurrentLoginNo = 0;
inline qint64 CurrentSessionID = 0;
inline QString CurrentSessionName;
// True while a user is signed in to the open company.
inline bool SignedIn = false;
} // namespace shared

// File names of the databases.
inline const QString kCompanyDbName = QStringLiteral("Quillary12.db");
inline const QString kCompaniesDbName = QStringLiteral("Companies12.db");
inline const QString kCakeDbName = QStringLiteral("dbCake.db");
inline const QString kPackageDbName = QStringLiteral("Package.db");
inline const QString kTemplateRelPath = QStringLiteral("DB/Quillary12_Backup.bk");

QString companyDatabasePath();        // CompanyFolder + "/Quillary12.db"
QString targetCompanyDatabasePath();  // TargetCompanyFolder + "/Quillary12.db"
QString companiesDatabasePath();      // user data folder + "/Companies12.db"
QString cakeDatabasePath();           // user data folder + "/dbCake.db"
QString packageDatabasePath();        // program folder + "/Package.db"
QString templatePath();               // program folder + "/DB/Quillary12_Backup.bk"

// Each opens its database under the shared connection name. On failure the
// standard error box shows, no handle stays open under that name, and false
// is returned so that the caller stops.
bool OpenCompanyDatabase();
bool OpenTargetCompanyDatabase();
// The company list and the scratch database are created from their schema on
// first use.
bool OpenCompaniesDatabase();
bool OpenCakeConnection();

// Runs a statement on the company database; failures throw db::SqlError.
void ExecuteSql(const QString& sql, const QVariantList& values = {});

// Key-press filters: return the character code to keep, or 0 to swallow it.
int FilterQuoteKey(int code);
int FilterNumericKey(int code);
int FilterSignedNumericKey(int code);
int FilterYesNoKey(int code);
int FilterDebitCreditKey(int code);

// Hooks the entry windows call when they load and unload.
void EnterTransactionForm();
void LeaveTransactionForm();
