#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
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
QString clean(const QString& p)
{
    QString c = QDir::cleanPath(p);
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

QString userDataFolder()
{
    QString f = dataOverride();
    if (f.isEmpty())
        f = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    f = clean(f);
    QDir().mkpath(f);
    return f;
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
