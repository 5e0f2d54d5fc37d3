#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace lsn::authoring {

class LessonDocument;

// The pictures the lesson's pages hold as resources (pictures placed on a
// page, the pre-recording picture), for the resource editor: listed with
// their size, and replaced by another picture file, optionally scaled to
// the size of the one replaced. Events refer to a picture by its number,
// so a replacement keeps the number and every record that shows it.
class PageResources
{
public:
    struct Picture
    {
        int pageIndex = 0;
        qint32 id = 0;
        QImage image; // null when the bytes are not a picture
    };

    explicit PageResources(LessonDocument& document) : document_(document) {}

    std::vector<Picture> pictures() const;
    // "原始图片(宽：W 高： H" for a picture of that size.
    static QString originalSizeText(QSize size);

    // Replaces picture `id` of page `pageIndex` by the file at `path`. False
    // (nothing changed) when the file cannot be read or is not a picture,
    // or the page has no such picture.
    bool replace(int pageIndex, qint32 id, const QString& path, bool scaleToOriginal);

private:
    LessonDocument& document_;
};

} // namespace lsn::authoring
