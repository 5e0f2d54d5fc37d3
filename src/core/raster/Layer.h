#pragma once

#include "core/raster/ChunkMap.h"
#include "core/raster/Damage.h"

#include <QImage>
#include <QRectF>
#include <algorithm>

namespace lsn {

// How a layer is laid over what lies below it.
enum class DrawMode {
    Blend, // source-over by each pixel's alpha times the layer's master alpha
    Key,   // every pixel that differs from the key replaces what lies below, alpha included
};

// One bitmap of a PageSurface. The surface owns it: a Layer* stays valid until
// that layer is deleted or the surface is reset, and a layer (its bitmap
// included) may only be read or changed while the surface's lock is held.
class Layer
{
public:
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The bitmap: 32-bit premultiplied ARGB, in pixels. Draw into it freely;
    // give it a new size only through PageSurface::resizeLayer or
    // setLayerImage, which keep it under the surface's size cap. It may be
    // null (a picture that did not load); a null bitmap draws nothing.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // Where the bitmap lies, in page pixels; it is stretched to this rectangle
    // when the sizes differ. An empty or inverted rectangle draws nothing.
    const QRectF& location() const { return location_; }
    void setLocation(const QRectF& location)
    {
        const bool moved = location != location_;
        if (moved)
            changed();
        location_ = location;
        if (moved)
            changed();
    }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible)
    {
        if (visible == visible_)
            return;
        if (damage_ != nullptr)
            damage_->add(location_);
        visible_ = visible;
    }

    DrawMode drawMode() const { return mode_; }
    // 0..255; only blend mode uses it.
    int masterAlpha() const { return masterAlpha_; }
    // A raw pixel value of the bitmap's format, as QImage::pixel() reads it
    // (premultiplied); only key mode uses it.
    QRgb keyPixel() const { return keyPixel_; }

    // Switches to blend mode; the alpha is clamped to 0..255.
    void setBlend(int masterAlpha = 255)
    {
        changed();
        mode_ = DrawMode::Blend;
        masterAlpha_ = std::clamp(masterAlpha, 0, 255);
    }
    // Switches to key mode with the given raw pixel value as key.
    void setKey(QRgb keyPixel)
    {
        changed();
        mode_ = DrawMode::Key;
        keyPixel_ = keyPixel;
    }

    // What a change to the layer shows or hides: its whole location, while
    // it is visible. Drawing into the bitmap is told by the one who draws
    // (PageSurface::addDamage).
    void changed() const
    {
        if (visible_ && damage_ != nullptr)
            damage_->add(location_);
    }

private:
    friend class PageSurface;
    Layer(int tag, QRectF location, DrawMode mode, Damage* damage)
        : tag_(tag), location_(location), mode_(mode), damage_(damage)
    {}

    int tag_ = 0;
    QImage image_;
    QRectF location_;
    bool visible_ = true;
    DrawMode mode_ = DrawMode::Blend;
    int masterAlpha_ = 255;
    QRgb keyPixel_ = 0;
    // Which parts hold anything but the key (key mode) or anything at all
    // (blend mode); kept by the compositor, under the surface's lock.
    mutable ChunkMap keyChunks_;
    Damage* damage_ = nullptr; // the surface's
};

} // namespace lsn
