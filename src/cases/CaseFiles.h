#pragma once
// The files a case points at: the attached documents and the three photos.
// The case keeps paths only; nothing here copies, moves or deletes a file.
//
// An attachment is opened with the desktop's default program for its type
// (QDesktopServices), and only when the path names an existing file: no
// command is ever built from a path. Photos and the attachment preview are
// read as pictures only (the image formats Qt reads); anything else leaves
// the box as it was.

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>

namespace cases {

// True when the path names an existing regular file.
bool IsExistingFile(const QString& path);

// Opens the file with the desktop's default program. False (nothing
// started) when the path names no existing file or the desktop refused.
bool OpenAttachment(const QString& path);

// What opens a file (tests put their own in place; an empty one restores
// the desktop's).
using FileOpener = std::function<bool(const QUrl&)>;
void setFileOpener(FileOpener opener);

// The picture in the file; a null image when the file is missing or holds
// no picture.
QImage LoadPicture(const QString& path);

// The tool tip of a photo box: "Picture located at : " and the path, or the
// invitation to choose one when the path is empty.
QString PhotoToolTip(const QString& path);

inline const QString kNoPhotoToolTip = QStringLiteral("No Picture has been selected, Double Click here to select");

} // namespace cases
