#pragma once

#include <QImage>
#include <QRectF>

// The two ways a layer bitmap is laid onto the composited page. Both take a
// premultiplied ARGB target, clip to it, and stretch the source over
// `location` (page pixels) when the sizes differ.
namespace lsn {

// Copies every source pixel that differs from `key` (a raw pixel value).
// Stretching picks the nearest source pixel, so the key never bleeds into
// its neighbours.
void blitKeyed(QImage& target, const QImage& source, const QRectF& location, QRgb key);

// Source-over by pixel alpha times masterAlpha / 255; stretching is smooth.
void blitBlended(QImage& target, const QImage& source, const QRectF& location, int masterAlpha);

// True when `location` puts the source 1:1 on whole pixels.
bool isPixelAligned(const QImage& source, const QRectF& location);

} // namespace lsn
