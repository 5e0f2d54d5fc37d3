#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Calligraphy and painting works (artworks): a blank page with a background
// (plain, a grid of cells with diagonals, or ruled columns and rows) that the
// student draws on with the note tools. An artwork file (.lsnf) is one zlib
// stream of a 140-byte header and the whole page as a 32-bit BMP.
namespace lsn {

enum class ArtworkStyle : quint8 { Plain = 1, Grid = 2, Ruled = 3 };
enum class RulingKind : quint8 { Columns = 0, Rows = 1, Both = 2 };

struct ArtworkHeader
{
    static constexpr int kSize = 140;
    static constexpr int kNameBytes = 100;
    // Sides of a page made or read: larger ones are refused.
    static constexpr int kMaxSide = 4096;

    qint32 width = 1024;
    qint32 height = 768;
    quint32 color = 0x00FFFFFF; // colour value 0x00BBGGRR
    quint8 mode = 0;            // PlayMode of the work
    quint8 style = 1;           // ArtworkStyle; 0 reads as plain
    quint8 rulingKind = 0;
    quint16 rulingSpacing = 100;
    quint32 rulingColor = 0;
    quint16 gridRows = 4;
    quint16 gridColumns = 8;
    quint16 gridCell = 100;
    quint32 gridColor = 255;
    QString name;

    static ArtworkHeader read(const char* bytes);
    // Byte 136 is 1 in every file written.
    void write(char* bytes) const;
    QByteArray bytes() const;

    ArtworkStyle backgroundStyle() const;
    // The page a work of this header gets: a grid's size follows from its
    // cells (columns x cell + 20 by rows x cell + 20), the others are
    // width x height.
    QSize pageSize() const;
    // Why the header cannot make a page (sides out of 1..kMaxSide, a zero
    // spacing or cell); empty when it can.
    QString problem() const;
    friend bool operator==(const ArtworkHeader&, const ArtworkHeader&) = default;
};

// Draws the background of a grid or ruled work into `ink` (a page-sized
// premultiplied bitmap) and gives the master alpha the layer is blended
// with; a plain work leaves it untouched (255).
int drawArtworkBackground(QImage& ink, const ArtworkHeader& header);

struct ArtworkLoadResult
{
    bool ok = false;
    ArtworkHeader header;
    QImage picture; // the page as saved
    QString error;
};

// The file's bytes: header then `page` as a 32-bit BMP, compressed.
QByteArray artworkFileBytes(const ArtworkHeader& header, const QImage& page);
// Expands within a page's budget, reads the header and the picture; a
// header that cannot make a page, or a picture larger than kMaxSide a side,
// is refused.
ArtworkLoadResult loadArtworkBytes(const QByteArray& compressed);
ArtworkLoadResult loadArtworkFile(const QString& path);
// Written through a temporary file and renamed; an error text, empty on success.
QString saveArtworkFile(const QString& path, const ArtworkHeader& header, const QImage& page);

} // namespace lsn
