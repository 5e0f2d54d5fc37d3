#pragma once

#include <QColor>
#include <QRgb>
#include <QtGlobal>

// The 40 colours that colour bytes in records, page entries and settings
// index. Entry 0 is 0x000001 rather than black because exact 0 is the
// transparent key of the ink layers.
namespace lsn {

class Palette
{
public:
    static constexpr int kCount = 40;

    // Colour drawn for an index outside 0..39. Only damaged files carry such
    // bytes; they draw in entry 0 (near black) so the ink stays visible on a
    // light page and never becomes the transparent key.
    static constexpr int kFallbackIndex = 0;

    // Page colour index of a slide-show page; such a page is drawn white.
    static constexpr int kSlidePageIndex = 255;

    static constexpr bool isValidIndex(int index) { return index >= 0 && index < kCount; }

    // Stored colour value 0x00BBGGRR of an index; out-of-range indexes give
    // the fallback entry, never a read past the table.
    static quint32 value(int index);

    // Opaque QRgb (0xFFRRGGBB) of an index, with the same fallback.
    static QRgb rgb(int index);
    static QColor color(int index) { return QColor::fromRgb(rgb(index)); }

    // A page background: white for a slide-show page, otherwise rgb(index).
    static QRgb pageRgb(int index);

    // Converts a stored 0x00BBGGRR colour value (as TextBlock carries) to an
    // opaque QRgb.
    static QRgb rgbFromValue(quint32 value);
};

} // namespace lsn
