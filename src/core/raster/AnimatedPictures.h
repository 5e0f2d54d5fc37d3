#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <memory>
#include <vector>

class QBuffer;
class QMovie;

namespace lsn {

class Layer;
class PageSurface;

// The animated pictures shown on image layers, keyed by resource number.
// Each plays in a loop and paints every new frame into its layers under the
// surface's lock; a picture placed several times plays once and its layers
// share each frame. Frames advance from the event loop of the thread that
// added the picture; without one a picture shows its first frame.
class AnimatedPictures
{
public:
    explicit AnimatedPictures(PageSurface& surface);
    ~AnimatedPictures();
    AnimatedPictures(const AnimatedPictures&) = delete;
    AnimatedPictures& operator=(const AnimatedPictures&) = delete;

    // The size the frames of `bytes` are decoded at on this surface; empty
    // when the bytes hold no picture QMovie can play.
    QSize frameSize(const QByteArray& bytes) const;

    // Starts playing `bytes` into `layer` (whose bitmap gets the first frame,
    // decoded under the surface's size cap) and keeps it under `resId`. False
    // when the bytes hold no picture QMovie can play; the layer is then left
    // as it was.
    bool add(int resId, const QByteArray& bytes, Layer* layer);

    // Shows the picture already playing under `resId` in `layer` as well;
    // false when none is.
    bool share(int resId, Layer* layer);
    bool contains(int resId) const;

    // Stops showing the picture under `resId` in `layer` (in its first layer
    // when `layer` is null); a picture left in no layer is stopped and dropped.
    void remove(int resId, const Layer* layer = nullptr);
    // Stops and drops them all.
    void clear();

    int count() const { return int(entries_.size()); }

private:
    struct Entry;
    void showFrame(Entry& entry);
    void finished(Entry& entry);
    Entry* find(int resId) const;

    PageSurface& surface_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace lsn
