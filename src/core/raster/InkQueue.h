#pragma once

#include "core/raster/PageSurface.h"
#include "core/raster/SegmentStamps.h"

#include <QImage>
#include <QPoint>
#include <memory>

namespace lsn {

// Pen segments on a layer bitmap, drawn in the order they come: at once, or,
// while a Deferral lives, queued and drawn a batch at a time, by band
// workers when there are any. A page of
// handwriting is millions of segments; replaying it whole (a page rendered
// at once, a seek) spends most of its time laying them, and that work
// splits cleanly by rows: each worker owns every n-th band of rows and lays
// every queued segment, in order, over its own rows only. Each pixel thus
// sees the same segments in the same order as when drawn one by one, and the
// picture is the same to the bit whatever the number of workers.
//
// While segments are queued or being drawn, the queue holds the surface's
// lock (taken on the first queued segment, given back by settle()), so no
// one composites a half-drawn bitmap; it gives the lock back now and then
// during a long run so a view is not kept waiting.
//
// Not thread-safe itself: one thread draws through it. Anything else that
// reads or changes the bitmap must call settle() first.
class InkQueue
{
public:
    explicit InkQueue(PageSurface& surface);
    ~InkQueue();
    InkQueue(const InkQueue&) = delete;
    InkQueue& operator=(const InkQueue&) = delete;

    // Band workers used while deferring; with 0 the caller draws the queued
    // segments itself, a batch at a time. By default one per core, at most
    // four (LSN_INK_WORKERS overrides that, for measurements).
    void setWorkers(int workers);
    int workers() const { return workers_; }
    static int defaultWorkers();

    // Draws one pen segment (see SegmentStyle) in an opaque colour into
    // `image`, a premultiplied ARGB layer bitmap of the surface, of any
    // device scale (the points and width are page pixels, as PenSegment
    // takes them). False, and nothing drawn or queued, for any other format;
    // the caller then settles and draws it some other way.
    bool draw(QImage& image, QPoint from, QPoint to, int width, SegmentStyle style,
              QRgb opaqueColour);

    // Returns once everything queued is in the bitmap; gives the lock back.
    void settle();

    // Segments are queued while at least one Deferral lives; the last one
    // to go settles and lets the workers go.
    class Deferral
    {
    public:
        explicit Deferral(InkQueue& queue);
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        InkQueue& queue_;
    };

private:
    struct Op;
    struct Shared;
    bool deferring(QImage& image);
    void queue(const Op& op);
    void publish();
    void startWorkers();
    void stopWorkers();

    PageSurface& surface_;
    int workers_ = defaultWorkers();
    int deferrals_ = 0;
    SegmentStamps stamps_;
    std::unique_ptr<Shared> shared_; // while workers run
    PageSurface::Guard held_;        // while segments are queued
    const QImage* image_ = nullptr;  // the bitmap they go to
    PixelTarget target_;
    qint64 sinceLock_ = 0;   // segments queued since the lock was taken
    qint64 batchPixels_ = 0; // what the batch being filled may touch
};

} // namespace lsn
