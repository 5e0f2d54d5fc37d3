#include "core/raster/InkQueue.h"

#include "core/jobs/UsableCores.h"
#include "core/raster/DeviceScale.h"
#include "core/raster/StrokeMath.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lsn {
namespace {

constexpr size_t kRing = 4;        // batches in flight
constexpr size_t kBatchOps = 4096; // a batch is a few hundred microseconds of work
// ... unless its segments are wide and long: a batch also goes out once its
// segments reach this many pixels (a millisecond or so of work), so that what
// is queued, which is drawn out even when the drawing is being stopped,
// stays short whatever the segments.
constexpr qint64 kBatchPixels = qint64(1) << 21;
constexpr int kBandShift = 4;        // workers share the rows in bands of 16
constexpr qint64 kHoldOps = 1 << 18; // the lock is given back at least this often

// Whether the points, scaled to device pixels, still fit an int, as the
// capsule rasteriser takes them; only damaged files hold any that do not,
// and those go the primitives' way.
bool withinScaledRange(QPoint from, QPoint to, int scale)
{
    const qint64 limit = std::numeric_limits<int>::max() / scale;
    for (const int v : {from.x(), from.y(), to.x(), to.y()}) {
        if (v > limit || v < -limit)
            return false;
    }
    return true;
}

} // namespace

// One pen segment.
struct InkQueue::Op
{
    QPoint from, to;
    const SegmentStamp* stamp = nullptr; // null: drawn directly
    QRgb colour = 0;
    int top = 0, bottom = 0; // rows that can change, on the bitmap
    int width = 0;
    int scale = 1; // device pixels per page pixel; the points are page pixels
    SegmentStyle style = SegmentStyle::Smooth;

    void drawRows(const PixelTarget& target, RowBand band) const
    {
        if (stamp)
            stamp->lay(target, band, from * scale, colour);
        else
            drawSegment(target, band, from, to, width, style, colour, scale);
    }
};

// Batches go out in order; every band group (every n-th band of 16 rows)
// draws them in that order. Any thread may draw a group's next batch, but
// only one at a time, so a group's rows see the segments in order. The
// workers draw whatever is ready; the thread filling the batches helps
// instead of waiting when the ring is full or everything must be drawn, so
// a busy machine that leaves the workers unscheduled costs little.
struct InkQueue::Shared
{
    struct Batch
    {
        PixelTarget target;
        std::vector<Op> ops;
    };

    explicit Shared(int groupCount)
        : groups(groupCount), next(size_t(groupCount), 0), busy(size_t(groupCount), false)
    {}

    std::mutex mutex;
    std::condition_variable work;    // a batch was published, or stop
    std::condition_variable drained; // a group finished a batch
    std::array<Batch, kRing> ring;   // batch n lives in ring[n % kRing]
    quint64 published = 0;           // batches out for drawing
    const int groups;
    std::vector<quint64> next; // per group, the next batch it draws
    std::vector<bool> busy;    // per group, being drawn right now
    bool stopping = false;
    std::vector<std::thread> threads;

    quint64 leastDone() const
    {
        quint64 least = published;
        for (const quint64 n : next)
            least = std::min(least, n);
        return least;
    }

    // Under the lock: a group with a batch ready that no one draws, looking
    // at `home` first; -1 when there is none.
    int claimable(int home) const
    {
        for (int i = 0; i < groups; ++i) {
            const int g = (home + i) % groups;
            if (!busy[size_t(g)] && next[size_t(g)] < published)
                return g;
        }
        return -1;
    }

    // Under the lock, which it lets go while drawing: group g's next batch.
    void drawGroup(std::unique_lock<std::mutex>& lock, int g)
    {
        busy[size_t(g)] = true;
        const Batch& batch = ring[next[size_t(g)] % kRing];
        lock.unlock();
        for (const Op& op : batch.ops) {
            for (int band = op.top >> kBandShift; band <= op.bottom >> kBandShift; ++band) {
                if (band % groups != g)
                    continue;
                const int first = std::max(op.top, band << kBandShift);
                const int last = std::min(op.bottom, ((band + 1) << kBandShift) - 1);
                op.drawRows(batch.target, {first, last});
            }
        }
        lock.lock();
        ++next[size_t(g)];
        busy[size_t(g)] = false;
        drained.notify_all();
        if (next[size_t(g)] < published)
            work.notify_one(); // a worker may have found the group busy
    }

    // Under the lock: draws ready batches until `finished` holds.
    template <typename Finished>
    void helpUntil(std::unique_lock<std::mutex>& lock, Finished finished)
    {
        while (!finished()) {
            const int g = claimable(0);
            if (g >= 0)
                drawGroup(lock, g);
            else
                drained.wait(lock);
        }
    }

    void run(int home)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            const int g = claimable(home);
            if (g >= 0) {
                drawGroup(lock, g);
            } else if (stopping) {
                return;
            } else {
                work.wait(lock);
            }
        }
    }
};

InkQueue::InkQueue(PageSurface& surface) : surface_(surface) {}

InkQueue::~InkQueue()
{
    settle();
    stopWorkers();
}

int InkQueue::defaultWorkers()
{
    bool set = false;
    const int forced = qEnvironmentVariableIntValue("LSN_INK_WORKERS", &set);
    if (set)
        return std::clamp(forced, 0, 64);
    return std::clamp(usableCores(), 1, 4);
}

void InkQueue::setWorkers(int workers)
{
    settle();
    stopWorkers();
    workers_ = std::clamp(workers, 0, 64);
}

bool InkQueue::draw(QImage& image, QPoint from, QPoint to, int width, SegmentStyle style,
                    QRgb opaqueColour)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // On a bitmap of a device scale above 1 the points are page pixels, each
    // a block of scale x scale device pixels; rows and bands stay device rows.
    const int scale = deviceScale(image);
    if (scale > 1 && !withinScaledRange(from, to, scale))
        return false;
    // Whatever can change lies within the pen's reach of the two points.
    const qint64 reach = std::clamp(width, 0, strokes::maxPenWidth) / 2 + 2;
    const qint64 top = std::max<qint64>((std::min(from.y(), to.y()) - reach) * scale, 0);
    const qint64 bottom =
        std::min<qint64>((std::max(from.y(), to.y()) + reach + 1) * scale - 1, image.height() - 1);
    const qint64 left = (std::min(from.x(), to.x()) - reach) * scale;
    const qint64 right = (std::max(from.x(), to.x()) + reach + 1) * scale - 1;
    if (top > bottom || right < 0 || left >= image.width())
        return true;
    Op op;
    op.from = from;
    op.to = to;
    op.scale = scale;
    // A stamp is clipped at the bitmap's edge, the direct line at the last
    // whole page pixel: the two agree when the bitmap is whole page pixels.
    if (image.width() % scale == 0 && image.height() % scale == 0)
        op.stamp = stamps_.find(from, to, width, style, scale);
    op.colour = opaqueColour | 0xFF000000u;
    op.top = int(top);
    op.bottom = int(bottom);
    op.width = width;
    op.style = style;

    if (deferring(image)) {
        queue(op);
        if (++sinceLock_ >= kHoldOps)
            settle();
        return true;
    }
    const PixelTarget target = PixelTarget::of(image);
    op.drawRows(target, RowBand::all(target));
    return true;
}

// Whether drawing into `image` is to be queued; if so, the lock is held and
// the batch being filled goes to this image.
bool InkQueue::deferring(QImage& image)
{
    if (deferrals_ <= 0)
        return false;
    if (!shared_)
        startWorkers();
    if (held_.owns_lock() &&
        (&image != image_ || image.constBits() != reinterpret_cast<const uchar*>(target_.bits)))
        settle();
    if (!held_.owns_lock()) {
        held_ = surface_.lock();
        image_ = &image;
        target_ = PixelTarget::of(image);
        sinceLock_ = 0;
        shared_->ring[shared_->published % kRing].target = target_;
    }
    return true;
}

void InkQueue::queue(const Op& op)
{
    Shared::Batch& batch = shared_->ring[shared_->published % kRing];
    batch.ops.push_back(op);
    // The pixels the segment may touch, at most about twice over: its
    // length along the longer axis times its width, in device pixels.
    const qint64 along = std::max<qint64>(
        op.bottom - op.top + 1, qint64(std::abs(op.to.x() - op.from.x()) + op.width) * op.scale);
    batchPixels_ += along * (qint64(op.width) * op.scale + 1);
    if (batch.ops.size() >= kBatchOps || batchPixels_ >= kBatchPixels)
        publish();
}

void InkQueue::publish()
{
    Shared& s = *shared_;
    batchPixels_ = 0;
    if (s.ring[s.published % kRing].ops.empty())
        return;
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.published;
    s.work.notify_all();
    // The slot of the next batch is free once every group has drawn the
    // batch that used it last.
    s.helpUntil(lock, [&s] { return s.leastDone() + kRing > s.published; });
    lock.unlock();
    Shared::Batch& next = s.ring[s.published % kRing];
    next.ops.clear();
    next.target = target_;
}

void InkQueue::settle()
{
    if (shared_) {
        Shared& s = *shared_;
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.leastDone() == s.published) {
            // Nothing is out: the few segments queued since are drawn here,
            // which costs less than waking the workers and waiting.
            lock.unlock();
            const Shared::Batch& current = s.ring[s.published % kRing];
            for (const Op& op : current.ops)
                op.drawRows(current.target, RowBand::all(current.target));
        } else {
            lock.unlock();
            publish();
            lock.lock();
            s.helpUntil(lock, [&s] { return s.leastDone() == s.published; });
            lock.unlock();
        }
        s.ring[s.published % kRing].ops.clear();
        batchPixels_ = 0;
    }
    image_ = nullptr;
    target_ = {};
    if (held_.owns_lock()) {
        held_.unlock();
        surface_.letWaitersIn();
    }
}

void InkQueue::startWorkers()
{
    // Without workers the batches are drawn by the thread filling them.
    auto shared = std::make_unique<Shared>(std::max(workers_, 1));
    for (Shared::Batch& batch : shared->ring)
        batch.ops.reserve(kBatchOps);
    try {
        for (int k = 0; k < workers_; ++k)
            shared->threads.emplace_back([s = shared.get(), k] { s->run(k); });
    } catch (const std::system_error&) {
        // No more threads to be had: those started will do.
    }
    shared_ = std::move(shared);
}

void InkQueue::stopWorkers()
{
    if (!shared_)
        return;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->work.notify_all();
    for (std::thread& t : shared_->threads)
        t.join();
    shared_.reset();
}

InkQueue::Deferral::Deferral(InkQueue& queue) : queue_(queue)
{
    ++queue_.deferrals_;
}

InkQueue::Deferral::~Deferral()
{
    if (--queue_.deferrals_ > 0)
        return;
    queue_.settle();
    queue_.stopWorkers();
}

} // namespace lsn
