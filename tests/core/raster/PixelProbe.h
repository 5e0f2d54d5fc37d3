#pragma once

#include <QImage>
#include <QRect>

// Pixel reading for rendering tests: they look at chosen points and at the
// bounds of what was drawn, never at whole images.
namespace lsn::test {

inline QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

// The smallest rectangle holding every pixel that differs from `background`
// (a raw pixel value); empty when nothing does.
inline QRect inkBounds(const QImage& image, QRgb background = 0)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

inline int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace lsn::test
