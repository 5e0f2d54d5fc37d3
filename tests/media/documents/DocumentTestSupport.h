#pragma once

#include <QColor>
#include <QImage>
#include <cstdlib>

namespace lsn::test {

// Slides of the test decks: blue, green, yellow.
inline const QList<QColor> kDeckColours{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

// Within a few steps of `colour`: renderers smooth and round.
inline bool nearColour(QRgb pixel, const QColor& colour, int tolerance = 12)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

inline QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace lsn::test
