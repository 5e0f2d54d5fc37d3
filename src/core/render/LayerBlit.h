#pragma once

#include "core/render/KeyChunkMap.h"

#include <QImage>
#include <QRectF>

// The two ways a layer bitmap is laid onto the composited page. Both take a
// premultiplied ARGB target, clip to it, and stretch the source over
// `location` (page pixels) when the sizes differ.
namespace lsn {

// Copies every source pixel that differs from `key` (a raw pixel value).
// Stretching picks the nearest source pixel, so the key never bleeds into
// its neighbours. With a chunk map (renewed here when stale) an unstretched
// source is read only where it holds something.
void blitKeyed(QImage& target, const QImage& source, const QRectF& location, QRgb key,
               KeyChunkMap* chunks = nullptr);

// Source-over by pixel alpha times masterAlpha / 255; stretching is smooth.
void blitBlended(QImage& target, const QImage& source, const QRectF& location, int masterAlpha);

// Writes `under` with `source` blended over it into `target`, in one pass;
// all three have the same size. Saves a full pass when the page's base and
// its ink layer are laid down together.
void blendOverInto(QImage& target, const QImage& under, const QImage& source, int masterAlpha);

// True when `location` puts the source 1:1 on whole pixels.
bool isPixelAligned(const QImage& source, const QRectF& location);

} // namespace lsn
