/*
 * Turns stored colour indexes into values and opaque QRgb colours, sending every lookup through
 * value() so that the range check sits in one place.
 */
#include "core/events/Palette.h"

namespace lsn {

namespace {

// An entry's position is its stored index, so reordering would recolour existing files.
constexpr quint32 kValues[Palette::kCount] = {
    0x000001, 0x003092, 0x003030, 0x003000, 0x603000, 0x7F0000, 0x923030, 0x303030,
    0x00007F, 0x0060FF, 0x007F7F, 0x007F00, 0x7F7F00, 0xFF0000, 0x926060, 0x7F7F7F,
    0x0000FF, 0x0092FF, 0x00C892, 0x609730, 0xC8C830, 0xFF6030, 0x7F007F, 0x929292,
    0xFF00FF, 0x00C8FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFC800, 0x603092, 0xBFBFBF,
    0xC897FF, 0x92C8FF, 0x92FFFF, 0xC8FFC8, 0xFFFFC8, 0xFFC892, 0xFF97C8, 0xFFFFFF,
};

} // namespace

quint32 Palette::value(int index)
{
    return kValues[isValidIndex(index) ? index : kFallbackIndex];
}

QRgb Palette::rgb(int index)
{
    return rgbFromValue(value(index));
}

QRgb Palette::pageRgb(int index)
{
    // Tested first because 255 is outside the table and would otherwise draw as the fallback.
    return index == kSlidePageIndex ? qRgb(255, 255, 255) : rgb(index);
}

QRgb Palette::rgbFromValue(quint32 value)
{
    // Red is the low byte: entry 9, 0x0060FF, becomes 0xFFFF6000.
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

} // namespace lsn
