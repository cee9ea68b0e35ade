/*
 * Finds a picture in the package database or, failing that, in a file in the program folder. The
 * file is used only when the database file does not exist or its Develop table has no row. The
 * result's source tells which one supplied the picture and keeps its default when neither did.
 */
#include "app/StoredPictures.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"

#include <QFile>
#include <QFileInfo>

bool LoadPictureFromField(QPixmap& target, const QVariant& value)
{
    if (value.isNull())
        return false;
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return false;
    // Decoding into a local first leaves the caller's picture untouched when the bytes are no
    // image.
    QPixmap picture;
    if (!picture.loadFromData(bytes))
        return false;
    target = picture;
    return true;
}

namespace {

DevelopPicture fromFile(const QString& fileName, bool strictFile)
{
    DevelopPicture result;
    const QString path = paths::join(paths::programFolder(), fileName);
    if (!QFileInfo::exists(path))
        return result;
    QPixmap picture;
    if (!picture.load(path)) {
        // Strictness covers only a file that exists but cannot be decoded; a missing one gives the
        // default result either way.
        if (strictFile)
            throw ProgramError(QStringLiteral("LoadPicture"), QStringLiteral("Invalid picture"), 481);
        return result;
    }
    result.source = PictureSource::File;
    result.picture = picture;
    return result;
}

} // namespace

DevelopPicture readDevelopPicture(const QString& column, const QString& fileName, bool strictFile)
{
    // The column is one of two code constants; nothing else enters the statement.
    if (column != QLatin1StringView("SplashPicture") && column != QLatin1StringView("MainPicture"))
        throw ProgramError(QStringLiteral("readDevelopPicture"), QStringLiteral("Unknown picture column"));
    const QString package = packageDatabasePath();
    if (!QFileInfo::exists(package))
        return fromFile(fileName, strictFile);

    // Declared before the query, so it is destroyed after it: the database closes last, on return
    // or throw.
    struct Closer {
        ~Closer() { db::close(db::PackageDatabase); }
    } closer;
    db::open(db::PackageDatabase, package);
    QSqlQuery q = db::exec(db::PackageDatabase, QStringLiteral("SELECT %1 FROM Develop LIMIT 1").arg(column));
    if (!q.next())
        return fromFile(fileName, strictFile);
    DevelopPicture result;
    const QVariant value = q.value(0);
    // A null or undecodable field ends the search here, without trying the file.
    if (!value.isNull() && LoadPictureFromField(result.picture, value))
        result.source = PictureSource::Stored;
    return result;
}
