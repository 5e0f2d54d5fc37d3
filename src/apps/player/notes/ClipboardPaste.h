#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

namespace lsn::player {

// What "图像文字粘贴" takes from the clipboard: a picture first, then copied
// files, then text.
struct PasteContent
{
    enum class Kind { None, Picture, Files, Text };
    Kind kind = Kind::None;
    QImage picture;    // Picture
    QStringList files; // Files: the existing picture files among them
    QString text;      // Text
};

// Copied files larger than this are not read: no picture of a page needs it.
constexpr qint64 kMaxPastedFileBytes = 64 * 1024 * 1024;

// True when `data` holds something paste can insert (a picture, a list of
// local files or text that is not empty).
bool canPaste(const QMimeData* data);
PasteContent pasteContent(const QMimeData* data);
// The existing local .gif, .jpg, .jpeg and .bmp files among `urls` (any case).
QStringList pictureFiles(const QList<QUrl>& urls);
// A picture file decoded to at most `maxPixels` pixels; null when it cannot
// be read, is too large a file or does not decode.
QImage loadPictureFile(const QString& path, qint64 maxPixels);

} // namespace lsn::player
