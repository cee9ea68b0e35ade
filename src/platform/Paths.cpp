/*
 * Works out the folders for the program's own files, the user's data and saved documents. An
 * override, held in a function-local static, wins over the place Qt reports. The data folder is
 * worked out afresh at each call and is made or restricted before it is returned. Its default
 * place is built from the application's names, so setProgramNames has to run before userDataFolder
 * is first asked.
 */
#include "platform/Paths.h"

#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace paths {

namespace {
QString& programOverride()
{
    static QString s;
    return s;
}
QString& dataOverride()
{
    static QString s;
    return s;
}
// The data folder is its owner's only: made 0700, and one made by an
// earlier version is put to 0700 once a run.
void keepPrivate(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        privatefiles::makeFolder(folder);
        return;
    }
    static QMutex mutex;
    static QString done;
    QMutexLocker lock(&mutex);
    // Only the last folder is remembered, so a changed override is restricted anew. A folder just
    // made is not recorded: the next call restricts it once.
    if (folder == done)
        return;
    privatefiles::restrictFolder(folder);
    done = folder;
}
QString clean(const QString& p)
{
    QString c = QDir::cleanPath(p);
    // The root "/" keeps its slash, which join allows for: "/" and "a" give "/a".
    while (c.size() > 1 && c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c;
}
} // namespace

QString programFolder()
{
    if (!programOverride().isEmpty())
        return programOverride();
    return clean(QCoreApplication::applicationDirPath());
}

QString userDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return clean(documents);
    return clean(QDir::homePath());
}

QString userDataFolder()
{
    QString f = dataOverride();
    if (f.isEmpty()) {
        f = clean(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // The folder of earlier versions, one level deeper, when it is the
        // only thing the folder holds: its company list and companies stay.
        const QString earlier = join(f, QCoreApplication::applicationName());
        const QStringList held = QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Hidden entries count too: a single dot file beside the earlier folder makes the outer
        // one the data folder. An empty earlier folder is passed over.
        if (!QCoreApplication::applicationName().isEmpty() && held == QStringList{QCoreApplication::applicationName()}
            && QFileInfo(earlier).isDir() && !QDir(earlier).isEmpty()) {
            keepPrivate(earlier);
            return earlier;
        }
    }
    f = clean(f);
    keepPrivate(f);
    return f;
}

void setProgramNames()
{
    // Qt puts the organisation's name above the application's in AppDataLocation; an empty one
    // leaves out that level.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Quillary"));
}

QString settingsOrganization()
{
    const QString organization = QCoreApplication::organizationName();
    return organization.isEmpty() ? QCoreApplication::applicationName() : organization;
}

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return QStringLiteral("/") + name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void setProgramFolder(const QString& folder)
{
    programOverride() = folder.isEmpty() ? QString() : clean(folder);
}

void setUserDataFolder(const QString& folder)
{
    dataOverride() = folder.isEmpty() ? QString() : clean(folder);
}

} // namespace paths
