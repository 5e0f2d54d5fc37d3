/*
 * Decodes a picture from memory within a pixel budget. decodePicture() asks the reader for the
 * size before reading, because a scaled size has to be set before read() to take effect.
 * fittedPictureSize() works out that size, and does so again on the decoded image when the reader
 * could not tell it early.
 */
#include "core/raster/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace lsn {

QSize fittedPictureSize(QSize size, qint64 maxPixels)
{
    if (size.isEmpty() || maxPixels <= 0)
        return {};
    const double area = double(size.width()) * size.height();
    if (area <= double(maxPixels))
        return size;
    const double scale = std::sqrt(double(maxPixels) / area);
    // Scaling both sides by the root of the area ratio keeps the aspect: 4000 x 1000 under 1000000
    // pixels gives a scale of 0.5, so 2000 x 500.
    return {std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))};
}

QImage decodePicture(const QByteArray& bytes, qint64 maxPixels)
{
    if (bytes.isEmpty())
        return {};
    QByteArray data = bytes; // the reader needs a device of its own
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid()) {
        const QSize fitted = fittedPictureSize(size, maxPixels);
        if (fitted.isEmpty())
            return {};
        if (fitted != size)
            reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    // A format that could not tell its size up front is checked afterwards.
    if (!image.isNull() && !size.isValid()) {
        const QSize fitted = fittedPictureSize(image.size(), maxPixels);
        if (fitted != image.size())
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace lsn
