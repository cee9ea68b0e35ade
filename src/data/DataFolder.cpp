/*
 * Turns folder texts into one comparable form and keeps the default data folder and each company's
 * folder in the company list. canonicalFolder is the base: the initial default and each mapped
 * folder pass through it, while setDefaultDataFolder stores its text as given. isInside compares
 * plain text, so its arguments must be canonical beforehand. Both writers commit only after their
 * statements have succeeded.
 */
#include "data/DataFolder.h"

#include "data/Companies.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace datafolder {

namespace {
const QString& list()
{
    return db::CompaniesDatabase;
}
const QString kCR = QStringLiteral("\r");
} // namespace

QString initialDefaultFolder()
{
    return canonicalFolder(paths::join(paths::userDataFolder(), QStringLiteral("Companies")));
}

QString defaultDataFolder()
{
    // The lowest rowid is also the row that setDefaultDataFolder updates, so what was written is
    // read back even if Path holds several rows.
    const QVariant stored = db::scalar(list(), QStringLiteral("SELECT DefaultPath FROM Path ORDER BY rowid LIMIT 1"));
    const QString text = stored.toString();
    if (!text.trimmed().isEmpty())
        return text;
    const QString initial = initialDefaultFolder();
    setDefaultDataFolder(initial);
    return initial;
}

void setDefaultDataFolder(const QString& folder)
{
    // The count and the write share one transaction, so the choice between INSERT and UPDATE still
    // holds when the write runs.
    db::Transaction t(list());
    const qint64 rows = db::scalar(list(), QStringLiteral("SELECT count(*) FROM Path")).toLongLong();
    if (rows == 0)
        db::exec(list(), QStringLiteral("INSERT INTO Path (DefaultPath) VALUES (?)"), {folder});
    else
        db::exec(list(),
            QStringLiteral("UPDATE Path SET DefaultPath = ? WHERE rowid = (SELECT min(rowid) FROM Path)"), {folder});
    t.commit();
}

QString canonicalFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Resolve the longest part that exists; keep the missing tail as it is.
    QString existing = absolute;
    QStringList tail;
    // With only /data present, /data/new/x leaves /data in existing and [new, x] in tail.
    while (!QFileInfo::exists(existing)) {
        const QFileInfo fi(existing);
        const QString parent = fi.path();
        // A root is its own parent; without this stop a missing root would loop forever.
        if (parent == existing)
            break;
        tail.prepend(fi.fileName());
        existing = parent;
    }
    // canonicalFilePath gives an empty text for a path that does not exist, hence the fallback to
    // the unresolved one.
    QString canon = QFileInfo(existing).canonicalFilePath();
    if (canon.isEmpty())
        canon = existing;
    for (const QString& part : tail)
        canon = paths::join(canon, part);
    canon = QDir::cleanPath(canon);
    // A root keeps its slash, which is part of its name.
    while (canon.size() > 1 && canon.endsWith(QLatin1Char('/')) && !QDir(canon).isRoot())
        canon.chop(1);
    return canon;
}

bool isInside(const QString& inner, const QString& outer)
{
    if (inner.isEmpty() || outer.isEmpty() || inner == outer)
        return false;
    // The closing slash keeps /data/ab from counting as inside /data/a.
    const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    return inner.startsWith(prefix);
}

QString mapConfirmationText(const QString& companyName, const QString& currentPath, const QString& newPath)
{
    const QStringList lines{
        QStringLiteral("Are you sure to Change Database of company"),
        QString(),
        QStringLiteral("Company : ") + companyName,
        QStringLiteral("Current Location: ") + currentPath,
        QStringLiteral("Mapped (New) Database Path : ") + newPath,
        QString(),
        QStringLiteral("Incorrect mapping may result in some kind of software mismanagement,"),
        QStringLiteral("So be careful to map the correct path"),
    };
    return lines.join(kCR);
}

QString mapCompanyPath(qint64 companyId, const QString& newFolder, const records::Loaded& loaded)
{
    const QString canon = canonicalFolder(newFolder);
    db::Transaction t(db::CompaniesDatabase);
    if (!loaded.isEmpty())
        records::RequireLoaded(loaded, companyId);
    // The throw leaves the function before the commit.
    if (!companies::setPath(companyId, canon))
        throw ProgramError(QStringLiteral("frmMapCompanyPath.MapPath"),
            QStringLiteral("The company %1 is not in the company list.").arg(companyId), 3021);
    t.commit();
    return canon;
}

} // namespace datafolder
