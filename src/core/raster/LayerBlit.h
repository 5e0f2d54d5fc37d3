#pragma once

#include "core/raster/ChunkMap.h"

#include <QImage>
#include <QRectF>

// The two ways a layer bitmap is laid onto the composited page. Both take a
// premultiplied ARGB target and source, clip to the target, and stretch the
// source over `location` (page pixels) when the sizes differ.
namespace lsn {

// Copies every source pixel that differs from `key` (a raw pixel value).
// Stretching picks the nearest source pixel, so the key never bleeds into
// its neighbours. A chunk map, when given, is renewed here if stale; it lets
// an unstretched source be read only where it holds something.
void blitKeyed(QImage& target, const QImage& source, const QRectF& location, QRgb key,
               ChunkMap* chunks = nullptr);

// Source-over by pixel alpha times masterAlpha / 255; stretching is smooth.
// A chunk map (of transparent pixels), when given, is used like blitKeyed's.
void blitBlended(QImage& target, const QImage& source, const QRectF& location, int masterAlpha,
                 ChunkMap* chunks = nullptr);

// Whether the source lands on whole pixels at its own size, so that each
// target pixel takes one source pixel; otherwise it is stretched.
bool landsPixelForPixel(const QImage& source, const QRectF& location);

// blitBlended onto `area` of the page `target` alone: each pixel there
// comes out as blitBlended onto the whole page gives it, smooth stretching
// included, and the rest is left alone.
void blitBlendedPart(QImage& target, const QRect& area, const QImage& source,
                     const QRectF& location, int masterAlpha);

} // namespace lsn
