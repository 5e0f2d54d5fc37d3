#include "core/raster/AnimatedPictures.h"

#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QTimer>
#include <algorithm>

namespace lsn {

struct AnimatedPictures::Entry
{
    int resId = 0;
    QByteArray bytes;
    QBuffer buffer;
    QMovie movie;
    std::vector<Layer*> layers;
    // Frames decoded since the movie last started; a run that decoded fewer
    // than two is not an animation worth looping.
    int framesThisRun = 0;
};

namespace {

QSize pictureSize(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

AnimatedPictures::AnimatedPictures(PageSurface& surface) : surface_(surface) {}

AnimatedPictures::~AnimatedPictures()
{
    clear();
}

AnimatedPictures::Entry* AnimatedPictures::find(int resId) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [resId](const auto& e) { return e->resId == resId; });
    return it == entries_.end() ? nullptr : it->get();
}

bool AnimatedPictures::contains(int resId) const
{
    return find(resId) != nullptr;
}

void AnimatedPictures::showFrame(Entry& entry)
{
    const QImage frame = entry.movie.currentImage();
    if (frame.isNull())
        return;
    ++entry.framesThisRun;
    PageSurface::Guard guard = surface_.lock();
    // Converted once, so every layer showing the picture shares the pixels.
    const QImage bitmap = surface_.layerImage(frame);
    for (Layer* layer : entry.layers) {
        // The layer may have been deleted by a record or a new page meanwhile.
        if (surface_.indexOf(layer) >= 0)
            surface_.setLayerImage(layer, bitmap);
    }
}

void AnimatedPictures::finished(Entry& entry)
{
    // Pictures loop for as long as they are shown, whatever their own loop
    // count. A movie that ended without decoding at least two frames stays
    // as it is (a still, or nothing): restarting it would only end again at
    // once. The restart is queued, never made from inside the movie's own
    // signal, so a movie that keeps ending quickly cannot recurse.
    if (entry.framesThisRun < 2 || entry.movie.frameCount() == 1)
        return;
    entry.framesThisRun = 0;
    Entry* raw = &entry;
    QTimer::singleShot(0, &entry.movie, [raw] { raw->movie.start(); });
}

QSize AnimatedPictures::frameSize(const QByteArray& bytes) const
{
    return fittedPictureSize(pictureSize(bytes), surface_.layerPixelCap());
}

bool AnimatedPictures::add(int resId, const QByteArray& bytes, Layer* layer)
{
    auto entry = std::make_unique<Entry>();
    entry->resId = resId;
    entry->bytes = bytes;
    entry->buffer.setBuffer(&entry->bytes);
    if (!entry->buffer.open(QIODevice::ReadOnly))
        return false;
    entry->movie.setDevice(&entry->buffer);
    entry->movie.setCacheMode(QMovie::CacheNone);
    if (!entry->movie.isValid())
        return false;
    const QSize own = pictureSize(bytes);
    const QSize fitted = fittedPictureSize(own, surface_.layerPixelCap());
    if (fitted.isEmpty())
        return false;
    if (fitted != own)
        entry->movie.setScaledSize(fitted);
    entry->layers.push_back(layer);
    Entry* raw = entry.get();
    QObject::connect(&raw->movie, &QMovie::frameChanged, &raw->movie,
                     [this, raw](int) { showFrame(*raw); });
    QObject::connect(&raw->movie, &QMovie::finished, &raw->movie, [this, raw] { finished(*raw); });
    entries_.push_back(std::move(entry));
    // Starting shows the first frame at once; later ones follow from the event loop.
    raw->movie.start();
    return true;
}

bool AnimatedPictures::share(int resId, Layer* layer)
{
    Entry* entry = find(resId);
    if (!entry)
        return false;
    entry->layers.push_back(layer);
    const QImage frame = entry->movie.currentImage();
    if (!frame.isNull()) {
        PageSurface::Guard guard = surface_.lock();
        for (const Layer* shown : entry->layers) {
            // Any layer already showing the frame holds it in layer form.
            const int index = surface_.indexOf(shown);
            if (shown != layer && index >= 0 && !surface_.layerAt(index)->image().isNull()) {
                surface_.setLayerImage(layer, surface_.layerAt(index)->image());
                return true;
            }
        }
        surface_.setLayerImage(layer, frame);
    }
    return true;
}

void AnimatedPictures::remove(int resId, const Layer* layer)
{
    Entry* entry = find(resId);
    if (!entry)
        return;
    auto& layers = entry->layers;
    const auto at = layer ? std::find(layers.begin(), layers.end(), layer) : layers.begin();
    if (at != layers.end())
        layers.erase(at);
    if (!layers.empty())
        return;
    entry->movie.stop();
    entries_.erase(std::find_if(entries_.begin(), entries_.end(),
                                [entry](const auto& e) { return e.get() == entry; }));
}

void AnimatedPictures::clear()
{
    for (auto& entry : entries_)
        entry->movie.stop();
    entries_.clear();
}

} // namespace lsn
