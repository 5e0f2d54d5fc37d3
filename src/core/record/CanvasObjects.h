#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Objects on the recording canvas: pictures, the page picture and blend
// pads. Their layers are drawn by the replay engine from the same records
// the player reads; these are the types the canvas and its window share.
namespace lsn {

// Object ids above this one mark pictures stored without loss.
constexpr int kLosslessIdOffset = 10000;
// Blend pads take the tags -(id) - 10, so -11 and below.
constexpr int kFirstBlendPadTag = -11;

// How pictures are scaled and stored; the window passes its settings in.
struct PictureOptions
{
    // `ImagePrinterMode`: "W" limits the width, anything else the height.
    bool limitWidth = true;
    // `ImagePrinterSize`: the most pixels the limited side keeps.
    int limitSize = 1024;
    // `CompressionQuality`: JPEG quality of compressed pictures.
    int compressionQuality = 85;
};

// How a picture file enters the page.
enum class PictureMode {
    Compressed,  // "插入图片": stored as JPEG
    Lossless,    // "插入图片(无压缩高质量)": id above 10000, stored as a 32-bit bitmap
    Transparent, // "插入图片(透明化)": the top-left pixel's colour is see-through
};

enum class PictureProblem {
    None,
    Missing,     // no such file
    Undecodable, // not a picture we can read
    TooLarge,    // cannot be decoded within the memory allowed
    NoRoom,      // the page holds as many layers as it can
};

// What an insertion gave: the new object's id, or why there is none.
struct PictureInsert
{
    std::optional<int> id;
    PictureProblem problem = PictureProblem::None;
    explicit operator bool() const { return id.has_value(); }
};

// The message the window shows for a picture that was not inserted.
QString pictureProblemText(PictureProblem problem, const QString& name);

// Which object commands apply now.
struct ObjectCommands
{
    bool select = false;      // "选择对象(快捷键 3)": the page holds an object
    bool front = false;       // "置于顶部": a selected object not already on top
    bool back = false;        // "置于底部": a selected object not already at the bottom
    bool remove = false;      // "删除"
    bool fillPage = false;    // "填充全屏"
    bool naturalSize = false; // "自动尺寸"
};

// A picture as it enters a page: the pixels shown, and the bytes stored in
// the page's resources (a GIF keeps its own bytes and animates).
struct LoadedPicture
{
    QImage image;
    QByteArray gifBytes; // the file itself, for a GIF
    PictureProblem problem = PictureProblem::None;
    bool isGif() const { return !gifBytes.isEmpty(); }
};

// Decodes a picture file's bytes for the canvas: a side over the options'
// limit is scaled down with nearest-neighbour sampling, and the result never
// holds more than `maxPixels` pixels, whatever size the file declares (the
// file is then decoded scaled, never at its full size).
LoadedPicture loadPicture(const QByteArray& bytes, const PictureOptions& options, qint64 maxPixels);

// The bytes a picture is stored as in the page resources: JPEG of the
// configured quality for ids up to 10000, a 32-bit bitmap for the ones above.
QByteArray encodeStoredPicture(const QImage& image, int id, int quality);

} // namespace lsn
