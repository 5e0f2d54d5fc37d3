/*
 * Makes courseware pages from pictures and compresses the picture streams of pages that already
 * exist. picturePage() limits the picture's size, encodes it as a JPEG and puts the bytes into a
 * new page's background stream, compressed or plain as the options say. compressPictureStreams()
 * works on a finished page and relies on holdsZlibStream() to pass over streams that are
 * compressed already.
 */
#include "media/documents/PicturePages.h"

#include "core/format/StreamZLib.h"
#include "core/format/StreamZLibListV3.h"
#include "media/documents/DocumentImport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace lsn {
namespace {

// JPEG has no alpha: a transparent page shows white, as on paper.
QByteArray jpegOf(QImage picture, int quality)
{
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        // The painter has to let go of `flat` before the image is moved out from under it.
        painter.end();
        picture = std::move(flat);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(std::clamp(quality, 1, 100));
    if (!writer.write(picture))
        return {};
    return bytes;
}

} // namespace

QString importedPageTitle(int pageNumber)
{
    return QStringLiteral("第 %1 节").arg(pageNumber);
}

QByteArray pagePictureBytes(const QImage& picture, const PicturePageOptions& options)
{
    if (picture.isNull())
        return {};
    // The same two steps as in picturePage(), so these bytes match a page's background before
    // compression.
    return jpegOf(limitPictureSize(picture, options.limitByWidth, options.sizeLimit),
                  options.jpegQuality);
}

std::shared_ptr<TStreamZLibListV3> picturePage(const QImage& picture, const QString& title,
                                               const PicturePageOptions& options)
{
    if (picture.isNull())
        return nullptr;
    const QImage limited = limitPictureSize(picture, options.limitByWidth, options.sizeLimit);
    const QByteArray jpeg = jpegOf(limited, options.jpegQuality);
    if (jpeg.isEmpty())
        return nullptr;
    auto page = std::make_shared<TStreamZLibListV3>();
    // BackgroundStream is dereferenced below, so the streams have to be in place first.
    page->ensureStreams();
    // The size after limiting, not the original one, so that page and stored JPEG agree.
    const QSize size = options.fitPageToPicture ? limited.size() : options.pageSize;
    page->Entry.setTitle(title);
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(static_cast<quint8>(options.colorIndex));
    if (options.heldCompressed) {
        MemoryStream plain(jpeg);
        CompressStream(&plain, page->BackgroundStream.get());
    } else {
        page->BackgroundStream->assign(jpeg);
    }
    return page;
}

} // namespace lsn

namespace lsn {

bool holdsZlibStream(const MemoryStream& stream)
{
    if (stream.size() < 2)
        return false;
    // Unsigned, because a plain char may be negative and would spoil the sum. The common header
    // 0x78 0x9C passes: low nibble 8, high nibble 7, and 0x789C = 30876 = 31 * 996. A JPEG's 0xFF
    // fails on the low nibble.
    const auto first = static_cast<quint8>(stream.data()[0]);
    const auto second = static_cast<quint8>(stream.data()[1]);
    // Deflate, a window of at most 32 KiB, and the header's check sum.
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

void compressPictureStreams(TStreamZLibListV3& page)
{
    for (PageStreamPtr* slot : {&page.BackgroundStream, &page.LogoStream}) {
        if (!*slot || (*slot)->size() == 0 || holdsZlibStream(**slot))
            continue;
        MemoryStream plain((*slot)->bytes());
        // The page gets a new stream instead of new bytes in the old one, so another holder of the
        // old stream still sees it plain.
        auto held = std::make_shared<MemoryStream>();
        CompressStream(&plain, held.get());
        *slot = std::move(held);
    }
}

} // namespace lsn
