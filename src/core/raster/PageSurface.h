#pragma once

#include "core/raster/Layer.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace lsn {

// The picture of one page: a base image with a stack of layers over it,
// composited bottom to top. The playback thread changes layers while the view
// paints them, so one mutex guards the whole surface. Every member function
// takes it; a caller that needs several steps to be seen as one (find a layer,
// draw into it, restack it) holds lock() around them. Layer pointers and
// bitmaps may only be touched while the lock is held.
//
// Sizes are in pixels. Page sides are clamped to 0..maxPageSide and the
// page's area to maxPageArea (a page over it is shrunk, keeping its aspect).
// Layer bitmaps never exceed layerPixelCap() pixels (four times the page
// area, at least 2048 x 2048) nor 32767 pixels a side: a larger request gets
// a bitmap scaled down to fit, keeping its aspect, and it is still stretched
// over the layer's location, so an absurd rectangle in a file costs no more
// memory than a few pages.
//
// All layers of a page together hold at most layerBudgetBytes of bitmaps
// (a bitmap shared by several layers counts once) and there are at most
// maxLayers of them: tryCreateLayer refuses past that, so a lesson that
// stacks thousands of pictures or highlights plays on without them instead
// of taking the machine's memory.
class PageSurface
{
public:
    using Guard = std::unique_lock<std::recursive_mutex>;

    static constexpr int maxPageSide = 10000;
    static constexpr qint64 maxPageArea = 4096LL * 2048;
    static constexpr qint64 layerBudgetBytes = qint64(256) << 20;
    static constexpr int maxLayers = 1024;

    // The size a page of `requested` gets: sides clamped to 0..maxPageSide,
    // then scaled down, keeping its aspect, to at most maxPageArea pixels.
    static QSize fittedPageSize(QSize requested);

    PageSurface() = default;
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;
    ~PageSurface();

    // Recursive: the holder may go on calling members of the surface.
    [[nodiscard]] Guard lock() const
    {
        waiting_.fetch_add(1, std::memory_order_relaxed);
        Guard guard(mutex_);
        waiting_.fetch_sub(1, std::memory_order_relaxed);
        return guard;
    }
    // For a drawing that holds the lock for long stretches and has just let
    // it go: gives a thread waiting for it (the view, a window closing) the
    // chance to take it before the drawing takes it again, which a plain
    // mutex does not promise. Waits a few milliseconds at most, since the
    // caller may still hold the lock further out.
    void letWaitersIn() const;

    // Drawing at a device pixel ratio: with a scale above 1 the bitmaps of
    // layers made from a size (createLayer, resizeLayer) get scale times as
    // many pixels a side and carry it as their devicePixelRatio, so that a
    // QPainter on them still takes page coordinates, and composite() gives a
    // picture of the page's size times the scale with that ratio. Pictures
    // given as images keep their own pixels and are stretched as before.
    // Everything else (sizes, locations, damage) stays in page pixels. Taken
    // from the next reset(); 1 to maxScale.
    static constexpr int maxScale = 4;
    void setScale(int scale);
    int scale() const;

    // Drops every layer; the page gets the size and colour, and the base
    // image becomes that size filled with the colour.
    void reset(QSize size, const QColor& colour);
    QSize size() const;
    // Gives the page a new size keeping its layers; the base image becomes
    // that size filled with the page colour.
    void resizePage(QSize size);
    QColor pageColor() const;

    // The base image lies at (0, 0) at its own size over the page colour. A
    // picture larger than the page is cropped to it, since nothing outside
    // the page is ever shown. A null image leaves just the page colour.
    QImage baseImage() const;
    void setBaseImage(const QImage& image);

    qint64 layerPixelCap() const;

    // A new layer on top of the stack, its bitmap cleared to 0 (transparent)
    // and sized under the cap; an empty size gives a null bitmap. Never null.
    Layer* createLayer(int tag, QSize bitmapSize, const QRectF& location,
                       DrawMode mode = DrawMode::Blend);
    // The same, or null (and nothing is created) when the page already has
    // maxLayers layers or the new bitmap would take the layers past
    // layerBudgetBytes.
    Layer* tryCreateLayer(int tag, QSize bitmapSize, const QRectF& location,
                          DrawMode mode = DrawMode::Blend);
    // A new layer showing `image` (as setLayerImage gives it), under the
    // same limits; an image that is already some layer's bitmap (see
    // layerImage) is shared and costs nothing more.
    Layer* tryCreateLayer(int tag, const QImage& image, const QRectF& location,
                          DrawMode mode = DrawMode::Blend);
    // `image` as a layer bitmap: premultiplied ARGB within the cap. Giving
    // the result to several layers shares its pixels.
    QImage layerImage(const QImage& image) const;
    // Bytes held by the layers' bitmaps, each shared bitmap once.
    qint64 layerBytes() const;
    // Replace the bitmap with a cleared one of the size, or with a copy of
    // the image converted to premultiplied ARGB; both keep to the cap. False
    // when the layer is not on this surface.
    bool resizeLayer(Layer* layer, QSize bitmapSize);
    bool setLayerImage(Layer* layer, const QImage& image);

    // False (and nothing happens) when the layer is not on this surface, so a
    // stale or null pointer is harmless.
    bool deleteLayer(const Layer* layer);
    bool bringToFront(const Layer* layer);
    bool sendToBack(const Layer* layer);
    // Deletes the first layer from the bottom with the tag; false if none.
    bool deleteByTag(int tag);
    void deleteAllLayers();

    // The first layer from the bottom whose tag equals `tag`, or null.
    Layer* findByTag(int tag);
    const Layer* findByTag(int tag) const;
    int layerCount() const;
    // Index 0 is the bottom; null outside 0..layerCount() - 1.
    Layer* layerAt(int index);
    const Layer* layerAt(int index) const;
    // -1 when the layer is not on this surface.
    int indexOf(const Layer* layer) const;

    // The page as shown: page colour, base image, then every visible layer.
    // compositeInto reuses the target's memory when it already has the page
    // size and premultiplied ARGB format. An empty page gives a null image.
    QImage composite() const;
    void compositeInto(QImage& target) const;
    // Composites only `area` (clipped to the page) into `target`, which must
    // already be the page as composited before, at the page's size in
    // premultiplied ARGB; false (and nothing drawn) when it is not. What lies
    // outside the area is left as it was.
    bool compositeInto(QImage& target, const QRect& area) const;

    // Damage: what changed on the page since the last takeDamage(), for a
    // view that repaints only that. Off until switched on; switching on
    // counts the whole page as changed. Changes to the layer stack, to a
    // layer's place, visibility, mode or bitmap as a whole are counted by the
    // surface; whoever draws into a bitmap adds what it touched.
    void setDamageTracking(bool on);
    bool tracksDamage() const { return damage_.tracking; }
    // Under the lock, like every change to the page.
    void addDamage(const QRect& area) { damage_.add(area); }
    // The changed area within the page (empty when nothing changed), and
    // forgets it.
    QRect takeDamage();

private:
    QSize cappedBitmapSize(QSize requested, int scale = 1) const;
    QImage scaledBitmap(QSize pageSize) const;
    QRect deviceRect(const QRect& pageRect) const;
    QImage fitToCap(const QImage& image) const;
    bool admits(const QImage& image, qint64 newBytes) const;
    std::vector<std::unique_ptr<Layer>>::iterator find(const Layer* layer);
    void drawBase(QImage& target) const;
    void drawBase(QImage& target, const QRect& area) const;
    void blitLayers(QImage& target, const QRect& area) const;
    QRect widenedForSmoothing(QRect area) const;
    void damagePage() { damage_.add(QRect(QPoint(0, 0), size_)); }

    mutable std::recursive_mutex mutex_;
    mutable std::atomic<int> waiting_{0}; // threads inside lock(), not yet holding it
    QSize size_;
    int scale_ = 1;        // of the page being drawn
    int pendingScale_ = 1; // from the next reset
    QColor colour_ = Qt::white;
    QImage base_;
    bool baseOpaque_ = false;
    bool basePlain_ = false; // still the page colour all over, as reset() left it
    std::vector<std::unique_ptr<Layer>> layers_;
    Damage damage_;
};

} // namespace lsn
