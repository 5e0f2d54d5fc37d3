#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <random>

// A photo-like PNG of w x h: smooth gradients with noise, so it neither
// compresses to nothing nor decodes for free.
inline QByteArray photoPng(int w, int h, std::mt19937& random)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, int(random() % 64) + 96));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
