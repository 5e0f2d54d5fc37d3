#include "apps/player/SectionPreviews.h"

#include "core/format/StreamZLibListV3.h"
#include "core/jobs/BackgroundJob.h"
#include "core/playback/PlaybackSession.h"
#include "core/render/PageRenderer.h"

#include <algorithm>
#include <utility>

namespace lsn::player {

struct SectionPreviews::Lesson
{
    PageSource pages;
    int fileVersion = 0;
    PreviewCache::Entry entry; // invalid: nothing on disk
    std::vector<bool> tried;
    int next = 0;
    bool done = false; // every section tried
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

// The worker runs at the lowest share of the processor (nice 19 for its
// thread alone): the playback thread, which mostly sleeps between records,
// takes the processor back at once when it wakes. Not the idle class: on a
// busy machine that would never draw anything.
constexpr BackgroundJob::Options kLowPriority{true};

// `stop` is the job's: a cancel (another lesson, the window closing) ends the
// drawing in the middle of the page, and the half-drawn picture is dropped.
QImage drawPreview(const Job& job, std::stop_token stop)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->Entry = job.pageEntry;
    page->PageBlob = job.blob;
    PlaybackSession::decodeSection(*page);
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    options.pageIndex = job.index;
    options.fileVersion = job.fileVersion;
    options.stop = stop;
    const QImage full = renderPage(page, options);
    if (full.isNull() || stop.stop_requested())
        return {};
    return full.scaled(job.size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

SectionPreviews::SectionPreviews(QObject* parent) : QObject(parent) {}

SectionPreviews::~SectionPreviews()
{
    cancel();
    // Each job cancels itself and waits for its worker as it goes.
    qDeleteAll(findChildren<BackgroundJob*>(Qt::FindDirectChildrenOnly));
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
    if (drawing_)
        std::exchange(drawing_, nullptr)->cancel();
    lesson_.reset();
    ++generation_;
    running_ = false;
    inFlight_ = false;
}

void SectionPreviews::scheduleNext()
{
    if (!lesson_ || !running_ || inFlight_ || busy_ > 0)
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
        auto preview = std::make_shared<QImage>();
        drawing_ = new BackgroundJob(
            [job = std::move(job), cache, entry, hook, preview](JobControl& control) {
                if (control.cancelled())
                    return;
                if (hook)
                    hook(job.index);
                *preview = drawPreview(job, control.stopToken());
                if (!control.cancelled() && !preview->isNull() && entry.isValid())
                    cache.store(entry, job.index, *preview);
            },
            kLowPriority, this);
        run(drawing_,
            [this, generation, index, preview] { delivered(generation, index, *preview); });
        return;
    }
    running_ = false;
    lesson.done = true;
    if (lesson.entry.isValid()) {
        // A walk over the whole cache folder: not on this thread.
        const PreviewCache cache = cache_;
        run(new BackgroundJob([cache](JobControl&) { cache.trim(); }, kLowPriority, this), {});
    }
    emit finished();
}

void SectionPreviews::run(BackgroundJob* job, std::function<void()> done)
{
    ++busy_;
    connect(job, &BackgroundJob::finished, this, [this, job, done = std::move(done)] {
        --busy_;
        if (drawing_ == job)
            drawing_ = nullptr;
        job->deleteLater();
        if (done)
            done();
        scheduleNext();
    });
    job->start();
}

void SectionPreviews::delivered(quint64 generation, int index, const QImage& preview)
{
    if (generation != generation_)
        return;
    inFlight_ = false;
    if (!preview.isNull())
        emit previewReady(index, preview);
}

} // namespace lsn::player
