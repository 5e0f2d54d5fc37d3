#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>
#include <vector>

class QBuffer;
class QMovie;

namespace lsn {

class Layer;
class PageSurface;

// The animated pictures shown on image layers, keyed by resource number.
// Each plays in a loop and paints every new frame into its layer under the
// surface's lock. Frames advance from the event loop of the thread that added
// the picture; without one a picture shows its first frame.
class AnimatedPictures
{
public:
    explicit AnimatedPictures(PageSurface& surface);
    ~AnimatedPictures();
    AnimatedPictures(const AnimatedPictures&) = delete;
    AnimatedPictures& operator=(const AnimatedPictures&) = delete;

    // Starts playing `bytes` into `layer` (whose bitmap gets the first frame,
    // decoded under the surface's size cap) and keeps it under `resId`. False
    // when the bytes hold no picture QMovie can play; the layer is then left
    // as it was.
    bool add(int resId, const QByteArray& bytes, Layer* layer);

    // Stops and drops the first picture kept under `resId`.
    void remove(int resId);
    // Stops and drops them all.
    void clear();

    int count() const { return int(entries_.size()); }

private:
    struct Entry;
    void showFrame(Entry& entry);

    PageSurface& surface_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace lsn
