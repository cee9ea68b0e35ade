#pragma once
// Pictures stored in database fields: the splash screen's and the main
// window's pictures live in Package.db (table Develop, columns SplashPicture
// and MainPicture), each the complete bytes of a picture file. They load from
// memory.

#include <QPixmap>
#include <QString>
#include <QVariant>

// Loads the picture held in a field's value into target. False, with target
// unchanged, when the value is Null, empty or no picture.
bool LoadPictureFromField(QPixmap& target, const QVariant& value);

// Where a window's picture came from.
enum class PictureSource {
    BuiltIn, // nothing found, or the stored value is Null or no picture: the window keeps its own
    Stored,  // the first Develop row of Package.db
    File,    // the picture file of the program folder
};

struct DevelopPicture {
    PictureSource source = PictureSource::BuiltIn;
    QPixmap picture;
};

// The picture of column (SplashPicture or MainPicture): when Package.db is in
// the program folder its first Develop row decides: a stored picture, or, for
// a Null value, none at all; Package.db without a Develop row and a missing
// Package.db fall back to fileName in the program folder. Package.db that
// cannot be read throws db::SqlError. A picture file that is no picture throws
// ProgramError when strictFile is set and is passed over otherwise.
DevelopPicture readDevelopPicture(const QString& column, const QString& fileName, bool strictFile);
