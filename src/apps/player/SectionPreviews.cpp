#include "apps/player/SectionPreviews.h"

#include "core/format/StreamZLibListV3.h"
#include "core/playback/PlaybackSession.h"
#include "core/render/PageRenderer.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace lsn::player {

struct SectionPreviews::Lesson
{
    PageSource pages;
    int fileVersion = 0;
    PreviewCache::Entry entry; // invalid: nothing on disk
    std::vector<bool> tried;
    int next = 0;
    bool done = false; // every section tried
    // The only part the worker sees.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
};

namespace {

// What the worker draws from: copies that share nothing with the session
// but immutable, implicitly shared bytes.
struct Job
{
    int index = 0;
    int fileVersion = 0;
    PageEntry pageEntry;
    MemoryStream blob;
    QSize size;
};

// The worker runs at the lowest share of the processor (nice 19 for this
// thread alone): the playback thread, which mostly sleeps between records,
// takes the processor back at once when it wakes. Not the idle class: on a
// busy machine that would never draw anything.
void lowerThisThread()
{
    thread_local bool lowered = false;
    if (!std::exchange(lowered, true))
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

QImage drawPreview(const Job& job)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->Entry = job.pageEntry;
    page->PageBlob = job.blob;
    PlaybackSession::decodeSection(*page);
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    options.pageIndex = job.index;
    options.fileVersion = job.fileVersion;
    const QImage full = renderPage(page, options);
    if (full.isNull())
        return {};
    return full.scaled(job.size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

SectionPreviews::SectionPreviews(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(5000);
}

SectionPreviews::~SectionPreviews()
{
    cancel();
    pool_.waitForDone();
}

void SectionPreviews::open(const QString& lessonPath, bool keepOnDisk, int count, int fileVersion,
                           PageSource pages)
{
    cancel();
    auto lesson = std::make_shared<Lesson>();
    lesson->pages = std::move(pages);
    lesson->fileVersion = fileVersion;
    lesson->tried.assign(static_cast<size_t>(std::max(count, 0)), false);
    if (keepOnDisk && !lessonPath.isEmpty())
        lesson->entry = cache_.entryFor(lessonPath, size_);
    lesson_ = lesson;
    if (!lesson->entry.isValid())
        return;
    cache_.dropStale(lesson->entry);
    for (int i = 0; i < count; ++i) {
        const QImage cached = cache_.load(lesson->entry, i);
        if (cached.isNull())
            continue;
        lesson->tried[static_cast<size_t>(i)] = true;
        emit previewReady(i, cached);
    }
}

void SectionPreviews::start()
{
    if (!lesson_ || lesson_->done || running_)
        return;
    running_ = true;
    scheduleNext();
}

void SectionPreviews::cancel()
{
    if (lesson_)
        *lesson_->cancelled = true;
    lesson_.reset();
    ++generation_;
    running_ = false;
    inFlight_ = false;
}

void SectionPreviews::scheduleNext()
{
    if (!lesson_ || !running_ || inFlight_)
        return;
    Lesson& lesson = *lesson_;
    const int count = static_cast<int>(lesson.tried.size());
    while (lesson.next < count) {
        const int index = lesson.next++;
        if (lesson.tried[static_cast<size_t>(index)])
            continue;
        lesson.tried[static_cast<size_t>(index)] = true;
        const auto page = lesson.pages ? lesson.pages(index) : nullptr;
        // A page made in memory (a picture's notebook) has no packed data
        // to copy; it keeps the shared card.
        if (!page || page->PageBlob.size() == 0)
            continue;
        Job job{index, lesson.fileVersion, page->Entry, page->PageBlob, size_};
        job.blob.setPosition(0);
        inFlight_ = true;
        const quint64 generation = generation_;
        const PreviewCache cache = cache_;
        const PreviewCache::Entry entry = lesson.entry;
        const RenderHook hook = hook_;
        const std::shared_ptr<std::atomic_bool> cancelled = lesson.cancelled;
        pool_.start([this, job = std::move(job), generation, cache, entry, hook, cancelled] {
            QImage preview;
            lowerThisThread();
            if (!*cancelled) {
                if (hook)
                    hook(job.index);
                preview = drawPreview(job);
                if (!*cancelled && !preview.isNull() && entry.isValid())
                    cache.store(entry, job.index, preview);
            }
            // The window waits for this job before it goes (see the
            // destructor), so `this` is alive here.
            QMetaObject::invokeMethod(
                this,
                [this, generation, index = job.index, preview] {
                    delivered(generation, index, preview);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    running_ = false;
    lesson.done = true;
    if (lesson.entry.isValid()) {
        // A walk over the whole cache folder: not on this thread.
        const PreviewCache cache = cache_;
        pool_.start([cache] {
            lowerThisThread();
            cache.trim();
        });
    }
    emit finished();
}

void SectionPreviews::delivered(quint64 generation, int index, const QImage& preview)
{
    if (generation != generation_)
        return;
    inFlight_ = false;
    if (!preview.isNull())
        emit previewReady(index, preview);
    scheduleNext();
}

} // namespace lsn::player
