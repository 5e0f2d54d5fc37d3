#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// Pages made from pictures, as document import makes them: the picture,
// size-limited and stored as a JPEG, is the page's background.
namespace lsn {

class MemoryStream;
class TStreamZLibListV3;

struct PicturePageOptions
{
    bool limitByWidth = true; // ImagePrinterMode "W"; otherwise by height
    int sizeLimit = 1024;     // ImagePrinterSize
    int jpegQuality = 85;     // CompressionQuality
    // The page takes the picture's size; otherwise `pageSize`.
    bool fitPageToPicture = true;
    QSize pageSize{900, 600};
    int colorIndex = 39;
    // The background held compressed, as a page is written; plain, as the
    // editor holds an opened page.
    bool heldCompressed = true;
};

// "第 N 节": the title an imported page gets, N its number in the list.
QString importedPageTitle(int pageNumber);

// A new page titled `title` whose background is `picture`; null when the
// picture is null or cannot be encoded.
std::shared_ptr<TStreamZLibListV3> picturePage(const QImage& picture, const QString& title,
                                               const PicturePageOptions& options);

// The picture as the page stores it: limited in size, then a JPEG; empty
// when it cannot be encoded.
QByteArray pagePictureBytes(const QImage& picture, const PicturePageOptions& options);

// A parsed page holds its background and logo plain; a page is written with
// them compressed. Puts compressed copies in their place; a stream that is
// compressed already (no picture or document starts like a zlib stream) is
// left as it is.
void compressPictureStreams(TStreamZLibListV3& page);
bool holdsZlibStream(const MemoryStream& stream);

} // namespace lsn
