#include "data/DbModule.h"

#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QFileInfo>

QString companyDatabasePath()
{
    return paths::join(shared::CompanyFolder, kCompanyDbName);
}

QString targetCompanyDatabasePath()
{
    return paths::join(shared::TargetCompanyFolder, kCompanyDbName);
}

QString companiesDatabasePath()
{
    return paths::join(paths::userDataFolder(), kCompaniesDbName);
}

QString cakeDatabasePath()
{
    return paths::join(paths::userDataFolder(), kCakeDbName);
}

QString packageDatabasePath()
{
    return paths::join(paths::programFolder(), kPackageDbName);
}

QString templatePath()
{
    return paths::join(paths::programFolder(), kTemplateRelPath);
}

namespace {
bool openShowingError(const QString& connection, const QString& path)
{
    try {
        db::open(connection, path);
        return true;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
}

// The scratch database reports a failure in a box of its own: the
// description, the exclamation icon and the error number as the title.
enum class Report { StandardBox, DescriptionBox };

// The file is made readable by its owner only before SQLite writes to it
// (one an earlier version made is put so too), and its tables are created
// whenever it holds none of them: a first start cut short left an empty file
// or one without its tables, which heals on the next open.
bool openOrCreate(const QString& connection, const QString& path, schema::Kind kind,
    Report report = Report::StandardBox)
{
    try {
        if (!privatefiles::ensureFile(path))
            throw ProgramError(QStringLiteral("dbModule.Open"),
                QStringLiteral("The database '%1' could not be created.").arg(path), 75);
        privatefiles::restrictFile(path);
        db::open(connection, path);
        schema::createWhenMissing(connection, kind);
        // A list made before it kept the largest company id given.
        if (kind == schema::Kind::Companies)
            schemaupgrade::EnsureKeyMarks(connection);
        return true;
    } catch (const std::exception& e) {
        db::close(connection);
        if (report == Report::DescriptionBox)
            msg::show(msg::errorDescription(e), msg::Buttons::Ok, msg::Icon::Exclamation,
                QString::number(msg::errorNumber(e)));
        else
            msg::standardError(e);
        return false;
    }
}
} // namespace

bool OpenCompanyDatabase()
{
    return openShowingError(db::CompanyDatabase, companyDatabasePath());
}

bool OpenTargetCompanyDatabase()
{
    return openShowingError(db::TargetCompanyDatabase, targetCompanyDatabasePath());
}

bool OpenCompaniesDatabase()
{
    return openOrCreate(db::CompaniesDatabase, companiesDatabasePath(), schema::Kind::Companies);
}

bool OpenCakeConnection()
{
    return openOrCreate(db::CakeConnection, cakeDatabasePath(), schema::Kind::Cake, Report::DescriptionBox);
}

void ExecuteSql(const QString& sql, const QVariantList& values)
{
    db::exec(db::CompanyDatabase, sql, values);
}

int FilterQuoteKey(int code)
{
    return (code == 39 || code == 35 || code == 91 || code == 93) ? 0 : code;
}

int FilterNumericKey(int code)
{
    if (code == 8)
        return code;
    return (code >= 46 && code <= 57 && code != 47) ? code : 0;
}

int FilterSignedNumericKey(int code)
{
    if (code == 8)
        return code;
    return (code >= 44 && code <= 57 && code != 47) ? code : 0;
}

int FilterYesNoKey(int code)
{
    return (code == 89 || code == 121 || code == 78 || code == 110 || code == 8) ? code : 0;
}

int FilterDebitCreditKey(int code)
{
    return (code == 67 || code == 68) ? code : 0;
}

void EnterTransactionForm() {}
void LeaveTransactionForm() {}
