#pragma once

#include <QColor>

// Pixel values the drawing tests compare against.
namespace lsn::test {

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kRed = 0xFFFF0000; // palette index 16

} // namespace lsn::test
