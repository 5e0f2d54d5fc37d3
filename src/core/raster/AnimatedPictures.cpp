#include "core/raster/AnimatedPictures.h"

#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <algorithm>

namespace lsn {

struct AnimatedPictures::Entry
{
    int resId = 0;
    QByteArray bytes;
    QBuffer buffer;
    QMovie movie;
    Layer* layer = nullptr;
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

void AnimatedPictures::showFrame(Entry& entry)
{
    PageSurface::Guard guard = surface_.lock();
    // The layer may have been deleted by a record or a new page meanwhile.
    if (surface_.indexOf(entry.layer) >= 0)
        surface_.setLayerImage(entry.layer, entry.movie.currentImage());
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
    entry->layer = layer;
    Entry* raw = entry.get();
    QObject::connect(&raw->movie, &QMovie::frameChanged, &raw->movie,
                     [this, raw](int) { showFrame(*raw); });
    // Pictures loop for as long as they are shown, whatever their own loop
    // count; a still picture is left alone, it would only repaint itself.
    QObject::connect(&raw->movie, &QMovie::finished, &raw->movie, [raw] {
        if (raw->movie.frameCount() != 1)
            raw->movie.start();
    });
    // Starting shows the first frame at once; later ones follow from the event loop.
    raw->movie.start();
    entries_.push_back(std::move(entry));
    return true;
}

void AnimatedPictures::remove(int resId)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [resId](const auto& e) { return e->resId == resId; });
    if (it == entries_.end())
        return;
    (*it)->movie.stop();
    entries_.erase(it);
}

void AnimatedPictures::clear()
{
    for (auto& entry : entries_)
        entry->movie.stop();
    entries_.clear();
}

} // namespace lsn
