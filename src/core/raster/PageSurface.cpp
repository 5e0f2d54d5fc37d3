#include "core/raster/PageSurface.h"

#include "core/raster/LayerBlit.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
namespace lsn {
namespace {

constexpr qint64 pageAreaFactor = 4;
constexpr qint64 minimumCapPixels = 2048LL * 2048;
constexpr int maxBitmapSide = 32767;

// The row copies and pointer offsets below count 4 bytes a pixel, so they hold only for a 32-bit
// format like this one.
constexpr QImage::Format surfaceFormat = QImage::Format_ARGB32_Premultiplied;

// Reads rows as 32-bit pixels, so an image with alpha must already be in such a format;
// setBaseImage converts before calling. One translucent pixel is enough to end the scan.
bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

// Guards the conversion to whole pixels in widenedForSmoothing, since an infinity or NaN has no
// integer value.
bool isFinite(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

QImage clearedBitmap(QSize size)
{
    if (size.isEmpty())
        return {};
    // A new QImage has undefined contents, so it must be filled before use. If the memory can't be
    // had it is null, and callers test for that.
    QImage image(size, surfaceFormat);
    if (!image.isNull())
        image.fill(0);
    return image;
}

} // namespace

void PageSurface::letWaitersIn() const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (waiting_.load(std::memory_order_relaxed) > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

PageSurface::~PageSurface() = default;

QSize PageSurface::fittedPageSize(QSize requested)
{
    QSize size(std::clamp(requested.width(), 0, maxPageSide),
               std::clamp(requested.height(), 0, maxPageSide));
    const qint64 area = qint64(size.width()) * size.height();
    if (area <= maxPageArea)
        return size;
    // Both sides shrink by the root of the area ratio. For 10000 x 10000 the factor is about
    // 0.2896, giving 2896 x 2896; rounding down keeps the area within the limit.
    const double scale = std::sqrt(double(maxPageArea) / double(area));
    return {std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))};
}

// Only the pending value changes here. scale_ must stay in step with the bitmaps already made, so
// it moves on only in reset, once the old layers are gone. Until then scale() reports the pending
// value, not the one in use.
void PageSurface::setScale(int scale)
{
    Guard guard = lock();
    pendingScale_ = std::clamp(scale, 1, maxScale);
}

int PageSurface::scale() const
{
    Guard guard = lock();
    return pendingScale_;
}

void PageSurface::reset(QSize size, const QColor& colour)
{
    Guard guard = lock();
    layers_.clear();
    scale_ = pendingScale_;
    // The size must be set before the base bitmap is made and before damagePage, as both work from
    // size_.
    size_ = fittedPageSize(size);
    colour_ = colour;
    base_ = clearedBitmap(size_);
    if (!base_.isNull())
        base_.fill(colour_);
    baseOpaque_ = colour_.alpha() == 255;
    basePlain_ = true;
    damagePage();
}

void PageSurface::resizePage(QSize size)
{
    Guard guard = lock();
    // Counts the old page while size_ still describes it; the call at the end counts the new one.
    damagePage();
    size_ = fittedPageSize(size);
    base_ = clearedBitmap(size_);
    if (!base_.isNull())
        base_.fill(colour_);
    // With this set, drawBase fills with the colour and never looks at baseOpaque_, which may
    // still describe the previous picture.
    basePlain_ = true;
    damagePage();
}

QSize PageSurface::size() const
{
    Guard guard = lock();
    return size_;
}

QColor PageSurface::pageColor() const
{
    Guard guard = lock();
    return colour_;
}

QImage PageSurface::baseImage() const
{
    Guard guard = lock();
    return base_;
}

void PageSurface::setBaseImage(const QImage& image)
{
    Guard guard = lock();
    QImage cropped = image;
    // boundedTo takes the smaller of each side, so a 1000 x 400 picture on an 800 x 600 page
    // becomes 800 x 400. A side that is already short is not padded.
    if (image.width() > size_.width() || image.height() > size_.height())
        cropped = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(size_)));
    base_ = cropped.convertToFormat(surfaceFormat);
    baseOpaque_ = isOpaque(base_);
    basePlain_ = false;
    damagePage();
}

qint64 PageSurface::layerPixelCap() const
{
    Guard guard = lock();
    const qint64 area = qint64(size_.width()) * size_.height();
    // The floor matters for small pages: 1000 x 800 gives 3,200,000, so the cap is 4,194,304,
    // while 2000 x 1000 gives 8,000,000.
    return std::max(pageAreaFactor * area, minimumCapPixels);
}

QSize PageSurface::cappedBitmapSize(QSize requested, int scale) const
{
    // `requested` is in pixels; a scaled bitmap is allowed scale^2 as many.
    if (requested.isEmpty())
        return {};
    double w = requested.width();
    double h = requested.height();
    // The side limit comes first, then the area cap on what is left. On a 1000 x 800 page at scale
    // 1, a request for 65534 x 1000 is halved to 32767 x 500, still over 4,194,304 pixels, and
    // then shrinks by about 0.506 to 16579 x 252.
    const double sideScale = std::min(1.0, maxBitmapSide / std::max(w, h));
    w *= sideScale;
    h *= sideScale;
    const double cap = double(layerPixelCap()) * scale * scale;
    if (w * h > cap) {
        const double areaScale = std::sqrt(cap / (w * h));
        w *= areaScale;
        h *= areaScale;
    }
    // A very thin request could round down to 0 on its short side, which would make the bitmap
    // null.
    return {std::max(1, int(w)), std::max(1, int(h))};
}

// A cleared bitmap for a layer of `pageSize` page pixels, at the page's scale.
QImage PageSurface::scaledBitmap(QSize pageSize) const
{
    QImage bitmap = clearedBitmap(cappedBitmapSize(pageSize * scale_, scale_));
    if (scale_ != 1 && !bitmap.isNull())
        bitmap.setDevicePixelRatio(scale_);
    return bitmap;
}

QRect PageSurface::deviceRect(const QRect& pageRect) const
{
    if (scale_ == 1)
        return pageRect;
    // Scales corner and size, not both corners: QRect's right and bottom are inclusive, so scaling
    // them would lose pixels. At scale 2, 30 x 5 at (10, 20) becomes 60 x 10 at (20, 40).
    return QRect(pageRect.topLeft() * scale_, pageRect.size() * scale_);
}

QImage PageSurface::fitToCap(const QImage& image) const
{
    // A copy of a scaled layer's pixels keeps its ratio and its allowance.
    const int ratio = std::clamp(int(std::lround(image.devicePixelRatio())), 1, maxScale);
    const QSize fitted = cappedBitmapSize(image.size(), ratio);
    QImage converted = image.convertToFormat(surfaceFormat);
    // An image already in the right format and size comes back as a shallow copy with the same
    // cache key. admits and layerBytes rely on that key to recognise shared bitmaps.
    if (fitted == image.size() || converted.isNull())
        return converted;
    QImage scaled = converted.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(image.devicePixelRatio());
    return scaled;
}

// Applies no count or budget limit; the tryCreateLayer overloads ask admits first. The stack holds
// pointers, so the returned address stays valid when the vector grows or is reordered, until the
// layer is removed.
Layer* PageSurface::createLayer(int tag, QSize bitmapSize, const QRectF& location, DrawMode mode)
{
    Guard guard = lock();
    auto layer = std::unique_ptr<Layer>(new Layer(tag, location, mode, &damage_));
    layer->image_ = scaledBitmap(bitmapSize);
    layer->changed();
    layers_.push_back(std::move(layer));
    return layers_.back().get();
}

QImage PageSurface::layerImage(const QImage& image) const
{
    Guard guard = lock();
    return image.isNull() ? QImage() : fitToCap(image);
}

qint64 PageSurface::layerBytes() const
{
    Guard guard = lock();
    // Shallow copies of one bitmap share its cache key; the stack is short
    // (at most maxLayers), so a plain scan is enough.
    std::vector<qint64> seen;
    seen.reserve(layers_.size());
    qint64 total = 0;
    for (const auto& layer : layers_) {
        const QImage& image = layer->image_;
        if (image.isNull())
            continue;
        const qint64 key = image.cacheKey();
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            continue;
        seen.push_back(key);
        total += image.sizeInBytes();
    }
    return total;
}

// The count is tested first, so even a shared bitmap is refused once the stack is full. A shared
// one then passes whatever the byte total. The budget grows with the square of the scale, as the
// bitmaps do: 256 MiB at scale 1 is 1 GiB at scale 2.
bool PageSurface::admits(const QImage& image, qint64 newBytes) const
{
    if (layers_.size() >= size_t(maxLayers))
        return false;
    if (!image.isNull()) {
        const qint64 key = image.cacheKey();
        for (const auto& layer : layers_) {
            if (!layer->image_.isNull() && layer->image_.cacheKey() == key)
                return true;
        }
    }
    return layerBytes() + newBytes <= layerBudgetBytes * scale_ * scale_;
}

Layer* PageSurface::tryCreateLayer(int tag, QSize bitmapSize, const QRectF& location, DrawMode mode)
{
    Guard guard = lock();
    // The same sum as in scaledBitmap, done beforehand so that a refused layer never allocates its
    // pixels. The two must stay alike.
    const QSize capped = cappedBitmapSize(bitmapSize * scale_, scale_);
    if (!admits(QImage(), 4 * qint64(capped.width()) * capped.height()))
        return nullptr;
    return createLayer(tag, bitmapSize, location, mode);
}

Layer* PageSurface::tryCreateLayer(int tag, const QImage& image, const QRectF& location,
                                   DrawMode mode)
{
    Guard guard = lock();
    const QImage bitmap = image.isNull() ? QImage() : fitToCap(image);
    if (!admits(bitmap, bitmap.sizeInBytes()))
        return nullptr;
    // The empty size makes a layer with a null bitmap, so nothing is allocated just to be
    // replaced. changed() is called again below because createLayer reported the layer before it
    // had its picture.
    Layer* layer = createLayer(tag, QSize(), location, mode);
    layer->image_ = bitmap;
    layer->changed();
    return layer;
}

bool PageSurface::resizeLayer(Layer* layer, QSize bitmapSize)
{
    Guard guard = lock();
    if (find(layer) == layers_.end())
        return false;
    layer->image_ = scaledBitmap(bitmapSize);
    layer->changed();
    return true;
}

bool PageSurface::setLayerImage(Layer* layer, const QImage& image)
{
    Guard guard = lock();
    if (find(layer) == layers_.end())
        return false;
    layer->image_ = image.isNull() ? QImage() : fitToCap(image);
    layer->changed();
    return true;
}

// Compares addresses without following `layer`, which is why a pointer to a deleted layer can be
// looked up.
std::vector<std::unique_ptr<Layer>>::iterator PageSurface::find(const Layer* layer)
{
    return std::find_if(layers_.begin(), layers_.end(),
                        [layer](const std::unique_ptr<Layer>& l) { return l.get() == layer; });
}

bool PageSurface::deleteLayer(const Layer* layer)
{
    Guard guard = lock();
    // changed() has to come before the erase, which destroys the layer.
    const auto it = find(layer);
    if (it == layers_.end())
        return false;
    (*it)->changed();
    layers_.erase(it);
    return true;
}

bool PageSurface::bringToFront(const Layer* layer)
{
    Guard guard = lock();
    const auto it = find(layer);
    if (it == layers_.end())
        return false;
    // A layer already on top alters nothing on the page, so no damage is counted and the rotation
    // moves nothing.
    if (it + 1 != layers_.end())
        (*it)->changed();
    // Moves one layer and keeps the order of the rest: with A, B, C, D from the bottom, raising B
    // gives A, C, D, B.
    std::rotate(it, it + 1, layers_.end());
    return true;
}

bool PageSurface::sendToBack(const Layer* layer)
{
    Guard guard = lock();
    const auto it = find(layer);
    if (it == layers_.end())
        return false;
    if (it != layers_.begin())
        (*it)->changed();
    // The mirror case: with A, B, C, D, lowering C gives C, A, B, D.
    std::rotate(layers_.begin(), it, it + 1);
    return true;
}

bool PageSurface::deleteByTag(int tag)
{
    Guard guard = lock();
    // With no match findByTag gives null, which deleteLayer doesn't find in the stack, so the
    // result is false.
    return deleteLayer(findByTag(tag));
}

void PageSurface::deleteAllLayers()
{
    Guard guard = lock();
    layers_.clear();
    // Clearing the stack doesn't call changed() on the layers, so the whole page is counted
    // instead.
    damagePage();
}

Layer* PageSurface::findByTag(int tag)
{
    Guard guard = lock();
    for (const auto& layer : layers_) {
        if (layer->tag_ == tag)
            return layer.get();
    }
    return nullptr;
}

const Layer* PageSurface::findByTag(int tag) const
{
    // Casting away const is sound here because the shared search modifies nothing.
    return const_cast<PageSurface*>(this)->findByTag(tag);
}

int PageSurface::layerCount() const
{
    Guard guard = lock();
    return int(layers_.size());
}

Layer* PageSurface::layerAt(int index)
{
    Guard guard = lock();
    if (index < 0 || size_t(index) >= layers_.size())
        return nullptr;
    return layers_[size_t(index)].get();
}

const Layer* PageSurface::layerAt(int index) const
{
    return const_cast<PageSurface*>(this)->layerAt(index);
}

int PageSurface::indexOf(const Layer* layer) const
{
    Guard guard = lock();
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].get() == layer)
            return int(i);
    }
    return -1;
}

QImage PageSurface::composite() const
{
    QImage target;
    compositeInto(target);
    return target;
}

void PageSurface::drawBase(QImage& target) const
{
    // A plain page is filled, an opaque picture covering it copied: both far
    // cheaper than painting.
    if (basePlain_) {
        target.fill(colour_);
        return;
    }
    // One memcpy covers the whole picture, row padding included, so both images need the same row
    // length as well as the same size.
    if (scale_ == 1 && baseOpaque_ && base_.size() == size_ &&
        base_.bytesPerLine() == target.bytesPerLine()) {
        std::memcpy(target.bits(), base_.constBits(), size_t(base_.sizeInBytes()));
        return;
    }
    // A reused target still holds the last picture, which would show through or beside a
    // translucent or smaller base.
    target.fill(colour_);
    if (!base_.isNull()) {
        QPainter painter(&target); // the target's ratio scales the picture
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale_ != 1);
        painter.drawImage(QPoint(0, 0), base_);
    }
}

// The same for `window`, the part of the composite at `area` (its pixels).
void PageSurface::drawBase(QImage& window, const QRect& area) const
{
    if (basePlain_) {
        window.fill(colour_);
        return;
    }
    if (scale_ != 1) {
        window.fill(colour_);
        if (!base_.isNull()) {
            QPainter painter(&window);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The shift is in composite pixels, so it is set before the scale; QPainter applies
            // the later call to a point first. At scale 2 with the area at (20, 40), page point
            // (10, 20) goes to (20, 40) and then to (0, 0). The other order would double the
            // shift.
            painter.translate(-area.topLeft());
            painter.scale(scale_, scale_);
            painter.drawImage(QPoint(0, 0), base_);
        }
        return;
    }
    if (baseOpaque_ && base_.size() == size_) {
        // Goes row by row because the window is narrower than the page and its rows lie a full
        // page stride apart.
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(window.scanLine(y), base_.constScanLine(area.y() + y) + 4 * area.x(),
                        size_t(4 * area.width()));
        return;
    }
    window.fill(colour_);
    if (!base_.isNull()) {
        QPainter painter(&window);
        painter.drawImage(-area.topLeft(), base_);
    }
}

// Lays every visible layer onto `target`, the whole page, or only onto its
// `area` (the composite's pixels) when one is given.
void PageSurface::blitLayers(QImage& target, const QRect& area) const
{
    const double s = scale_;
    const bool partial = !area.isNull();
    QImage window;
    // Owns no pixels: it points into the target and uses its stride, so drawing on it draws on the
    // page. The target's memory must stay in place while it is in use.
    if (partial)
        window = QImage(target.bits() + area.y() * target.bytesPerLine() + 4 * area.x(),
                        area.width(), area.height(), target.bytesPerLine(), surfaceFormat);
    for (const auto& layer : layers_) {
        if (!layer->visible_ || layer->image_.isNull())
            continue;
        // Bitmaps are kept premultiplied, but a caller may have replaced one.
        const bool native = layer->image_.format() == surfaceFormat;
        const QImage source = native ? layer->image_ : layer->image_.convertToFormat(surfaceFormat);
        const bool keyed = layer->mode_ == DrawMode::Key;
        // A converted copy lasts only for this pass, so no chunk map is kept for it.
        ChunkMap* chunks = native ? &layer->keyChunks_ : nullptr;
        // Layers are placed in page pixels but blitted in composite pixels.
        const QRectF location =
            scale_ == 1 ? layer->location_
                        : QRectF(layer->location_.x() * s, layer->location_.y() * s,
                                 layer->location_.width() * s, layer->location_.height() * s);
        if (!partial) {
            if (keyed)
                blitKeyed(target, source, location, layer->keyPixel_, chunks);
            else
                blitBlended(target, source, location, layer->masterAlpha_, chunks);
            continue;
        }
        // A small area is cheaper to blit than a whole layer is to scan: a
        // chunk map is used only while it is still fresh.
        if (keyed) {
            if (chunks && !chunks->describes(source, layer->keyPixel_))
                chunks = nullptr;
            // The window's own origin is the area's corner, so the location is shifted to match.
            // blitBlendedPart below gets the whole target and the area instead, and so takes the
            // location unshifted.
            blitKeyed(window, source, location.translated(-area.topLeft()), layer->keyPixel_,
                      chunks);
        } else {
            blitBlendedPart(target, area, source, location, layer->masterAlpha_);
        }
    }
}

void PageSurface::compositeInto(QImage& target) const
{
    Guard guard = lock();
    if (size_.isEmpty()) {
        target = QImage();
        return;
    }
    const QSize pixels = size_ * scale_;
    if (target.size() != pixels || target.format() != surfaceFormat)
        target = QImage(pixels, surfaceFormat);
    if (target.isNull())
        return;
    // Must come before drawBase, whose painter relies on the ratio to enlarge the base picture.
    target.setDevicePixelRatio(scale_);
    drawBase(target);
    blitLayers(target, QRect());
}

bool PageSurface::compositeInto(QImage& target, const QRect& area) const
{
    Guard guard = lock();
    if (size_.isEmpty() || target.size() != size_ * scale_ || target.format() != surfaceFormat)
        return false;
    // Clipping and widening work in page pixels, and only the result is scaled. An area wholly off
    // the page ends up empty, which counts as success with nothing drawn.
    const QRect clipped = deviceRect(widenedForSmoothing(area & QRect(QPoint(0, 0), size_)));
    if (clipped.isEmpty())
        return true;
    target.setDevicePixelRatio(scale_);
    // The target's own pixels in the area, as an image of their own.
    const qsizetype stride = target.bytesPerLine();
    QImage window(target.bits() + clipped.y() * stride + 4 * clipped.x(), clipped.width(),
                  clipped.height(), stride, surfaceFormat);
    drawBase(window, clipped);
    blitLayers(target, clipped);
    return true;
}

// A stretched picture is sampled along each row from its left edge, and a
// row drawn from its middle comes out a shade different here and there; an
// area that meets one takes in the whole width of its rows there.
QRect PageSurface::widenedForSmoothing(QRect area) const
{
    const QRectF page(QPointF(0, 0), QSizeF(size_));
    // Widening for one layer can make the area meet another, so the scan restarts after each
    // change. If the area spans x 50 to 59, a layer at 40 to 99 widens it to 40 to 99; one at 90
    // to 199 on the same rows then takes it to 40 to 199. It ends because the area only grows and
    // stays within the page.
    for (bool widened = !area.isEmpty(); widened;) {
        widened = false;
        for (const auto& layer : layers_) {
            // Keyed layers are left out because they take the nearest source pixel and are not
            // smoothed.
            if (!layer->visible_ || layer->mode_ != DrawMode::Blend || layer->image_.isNull() ||
                landsPixelForPixel(layer->image_, layer->location_) || !isFinite(layer->location_))
                continue;
            // Normalising handles a negative width or height, and cutting to the page keeps huge
            // coordinates within integer range before rounding outwards.
            const QRect reach = (layer->location_.normalized() & page).toAlignedRect();
            if (!reach.intersects(area))
                continue;
            const QRect wider(QPoint(std::min(area.left(), reach.left()), area.top()),
                              QPoint(std::max(area.right(), reach.right()), area.bottom()));
            widened = wider != area;
            area = wider;
            if (widened)
                break;
        }
    }
    return area;
}

void PageSurface::setDamageTracking(bool on)
{
    Guard guard = lock();
    damage_.tracking = on;
    // Drops what was gathered under the previous setting before the whole page is added.
    damage_.area = QRect();
    damagePage();
}

QRect PageSurface::takeDamage()
{
    Guard guard = lock();
    // Clips to the size the page has now, so damage gathered before the page shrank can't reach
    // past its edge.
    const QRect changed = damage_.area & QRect(QPoint(0, 0), size_);
    damage_.area = QRect();
    return changed;
}

} // namespace lsn
