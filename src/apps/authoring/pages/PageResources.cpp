#include "apps/authoring/pages/PageResources.h"

#include "apps/authoring/pages/LessonDocument.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibV3.h"
#include "core/raster/PictureLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

namespace lsn::authoring {

namespace {

// The largest picture the editor decodes for the list (pixels).
constexpr qint64 kPixelCap = 64LL * 1024 * 1024;

// Judges by state alone; bytes that do not decode still count and are listed with a null image.
bool isPicture(const TStreamZLibV3& resource)
{
    return resource.State != ResourceState::Stored && resource.State != ResourceState::None;
}

} // namespace

std::vector<PageResources::Picture> PageResources::pictures() const
{
    std::vector<Picture> list;
    for (int p = 0; p < document_.count(); ++p) {
        auto& page = *document_.entry(p).page;
        std::vector<qint32> ids;
        for (int r = 0; r < page.resourceCount(); ++r)
            if (isPicture(page.resourceAt(r)))
                ids.push_back(page.resourceAt(r).Id);
        for (qint32 id : ids) {
            const TStreamZLibV3* resource = page.GetResource(id);
            if (!resource)
                continue;
            list.push_back({p, id, decodePicture(resource->bytes(), kPixelCap)});
        }
    }
    return list;
}

QString PageResources::originalSizeText(QSize size)
{
    return QCoreApplication::translate("PageResources", "原始图片(宽：%1 高： %2")
        .arg(size.width())
        .arg(size.height());
}

// The checks that can fail all come before the page is touched, so false leaves it unchanged.
bool PageResources::replace(int pageIndex, qint32 id, const QString& path, bool scaleToOriginal)
{
    if (!document_.contains(pageIndex))
        return false;
    auto& page = *document_.entry(pageIndex).page;
    const TStreamZLibV3* old = page.GetResource(id);
    if (!old || !isPicture(*old))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const QImage picture = decodePicture(bytes, kPixelCap);
    if (picture.isNull())
        return false;
    if (scaleToOriginal) {
        const QImage original = decodePicture(old->bytes(), kPixelCap);
        // With an original of 400 x 300, a file of 800 x 800 is stretched to 400 x 300 without
        // keeping its proportions and stored as PNG. If the sizes match or the original cannot be
        // decoded, the file's own bytes are stored.
        if (!original.isNull() && original.size() != picture.size()) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            picture.scaled(original.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(&buffer, "PNG");
            bytes = buffer.data();
        }
    }
    page.AddResource(std::make_unique<TStreamZLibV3>(id, ResourceState::Plain, bytes));
    return true;
}

} // namespace lsn::authoring
