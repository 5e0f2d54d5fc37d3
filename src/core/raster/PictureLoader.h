#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures embedded in a page (placed pictures, backgrounds, the watermark)
// are decoded from memory; nothing is written to disk for them.
namespace lsn {

// Decodes `bytes` (any format Qt reads; the type is taken from the content).
// A picture of more than `maxPixels` pixels is decoded scaled down to fit,
// keeping its aspect, so a damaged or hostile header cannot make us allocate
// more than the caller allows. A null image when the bytes do not decode.
QImage decodePicture(const QByteArray& bytes, qint64 maxPixels);

// The decoded size a picture of `size` gets under `maxPixels`.
QSize fittedPictureSize(QSize size, qint64 maxPixels);

} // namespace lsn
