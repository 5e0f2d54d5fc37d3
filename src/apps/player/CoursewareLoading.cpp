/*
 * Decodes courseware pages through the playback session's decoder, and wraps a picture file as a
 * courseware of one page that holds the file's bytes as a resource.
 */
#include "apps/player/CoursewareLoading.h"

#include "core/events/PagePictureRecord.h"
#include "core/playback/PlaybackSession.h"
#include "core/raster/PageSurface.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>

namespace lsn::player {

void decodePage(TStreamZLibListV3& page)
{
    PlaybackSession::decodeSection(page);
}

QString notebookSectionTitle()
{
    return QStringLiteral("我的教案");
}

std::unique_ptr<TStreamZLibListV3ListV3> pictureNotebook(const QString& picturePath)
{
    QFile file(picturePath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only the dimensions are asked for; a file whose size the reader cannot tell counts as
    // unreadable.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return nullptr;

    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(notebookSectionTitle());
    // The limit applies to the page alone; the picture record below gets the full size.
    page->Entry.setWidth(std::min(size.width(), PageSurface::maxPageSide));
    page->Entry.setHeight(std::min(size.height(), PageSurface::maxPageSide));
    page->Entry.setColorIndex(39); // white
    // The bytes move into the resource here, so the buffer and reader above must not be used any
    // more.
    page->AddResource(
        std::make_unique<TStreamZLibV3>(kPagePictureResId, ResourceState::Plain, std::move(bytes)));
    PutPagePictureRecord(*page->EventStream, QRect(QPoint(0, 0), size));
    page->EventStream->setPosition(0);

    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    courseware->AddPage(std::move(page));
    return courseware;
}

} // namespace lsn::player
