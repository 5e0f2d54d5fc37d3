/*
 * Decides what a paste takes from the clipboard and reads the picture files it names. canPaste()
 * asks only what is offered, without converting a picture, so it can say yes where pasteContent()
 * then finds no usable file. pasteContent() returns the first kind that applies.
 */
#include "apps/player/notes/ClipboardPaste.h"

#include "core/raster/PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace lsn::player {

namespace {

bool hasLocalFiles(const QMimeData* data)
{
    if (!data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

bool canPaste(const QMimeData* data)
{
    if (!data)
        return false;
    return data->hasImage() || hasLocalFiles(data) || (data->hasText() && !data->text().isEmpty());
}

PasteContent pasteContent(const QMimeData* data)
{
    PasteContent content;
    if (!data)
        return content;
    if (data->hasImage()) {
        content.picture = qvariant_cast<QImage>(data->imageData());
        // An offered picture that does not convert to an image falls through to files and text.
        if (!content.picture.isNull()) {
            content.kind = PasteContent::Kind::Picture;
            return content;
        }
    }
    // A file manager also puts the paths as text: copied files are files.
    if (hasLocalFiles(data)) {
        content.kind = PasteContent::Kind::Files;
        // The list may be empty, for instance when only a .png was copied; the paths are still not
        // pasted as text.
        content.files = pictureFiles(data->urls());
        return content;
    }
    if (data->hasText() && !data->text().isEmpty()) {
        content.kind = PasteContent::Kind::Text;
        content.text = data->text();
    }
    return content;
}

QStringList pictureFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        const QString suffix = info.suffix().toLower();
        if (!info.isFile() || !(suffix == QLatin1String("gif") || suffix == QLatin1String("jpg") ||
                                suffix == QLatin1String("jpeg") || suffix == QLatin1String("bmp")))
            continue;
        files.push_back(info.filePath());
    }
    return files;
}

QImage loadPictureFile(const QString& path, qint64 maxPixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPastedFileBytes)
        return {};
    // The size asked above may have changed since, so the read is bounded too; the one extra byte
    // tells a file over the limit from one exactly at it.
    const QByteArray bytes = file.read(kMaxPastedFileBytes + 1);
    if (bytes.size() > kMaxPastedFileBytes)
        return {};
    return decodePicture(bytes, maxPixels);
}

} // namespace lsn::player
