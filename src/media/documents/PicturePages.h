#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// Pages made from pictures, as document import makes them: the picture,
// size-limited and stored as a JPEG, is the page's background.
namespace lsn {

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
// them compressed. Puts compressed copies in their place.
void compressPictureStreams(TStreamZLibListV3& page);

} // namespace lsn
