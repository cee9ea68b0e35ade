/*
 * Opens a case's attachments and loads its photos from paths, both only after the path has proved
 * to name an existing regular file; an opener installed with setFileOpener takes the place of the
 * desktop call.
 */
#include "cases/CaseFiles.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>

namespace cases {

namespace {
FileOpener& opener()
{
    static FileOpener o;
    return o;
}
} // namespace

bool IsExistingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool OpenAttachment(const QString& path)
{
    if (!IsExistingFile(path))
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setFileOpener(FileOpener o)
{
    opener() = std::move(o);
}

QImage LoadPicture(const QString& path)
{
    if (!IsExistingFile(path))
        return {};
    QImageReader reader(path);
    // The content decides the format, so a picture with a wrong or missing extension still loads.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

QString PhotoToolTip(const QString& path)
{
    if (path.isEmpty())
        return kNoPhotoToolTip;
    return QStringLiteral("Picture located at : ") + path;
}

} // namespace cases
