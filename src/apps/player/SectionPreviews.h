#pragma once

#include "apps/player/PreviewCache.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace lsn {
class BackgroundJob;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::player {

// The pictures of every section's finished page for the section list, made
// in the background while the lesson plays.
//
// One section at a time is drawn in a background job of low priority, from
// a copy of the section's packed data taken on the user-interface thread:
// the worker decodes and draws its own page and never touches the playing
// session's streams or surface. Pictures already in the cache come at once
// when a lesson is opened; the rest are drawn after start(), stored and
// handed on through previewReady. Opening another lesson or cancel() drops
// the work in flight (its result is ignored). Used on the user-interface
// thread only.
class SectionPreviews : public QObject
{
    Q_OBJECT

public:
    // The packed page of a section, or null when it has none to draw.
    using PageSource = std::function<std::shared_ptr<const TStreamZLibListV3>(int index)>;
    // Called on the worker thread before a section is drawn.
    using RenderHook = std::function<void(int index)>;

    explicit SectionPreviews(QObject* parent = nullptr);
    // Waits for the section being drawn, if any (its job is a child).
    ~SectionPreviews() override;

    void setPreviewSize(QSize size) { size_ = size; }
    QSize previewSize() const { return size_; }
    void setCache(const PreviewCache& cache) { cache_ = cache; }
    void setRenderHook(RenderHook hook) { hook_ = std::move(hook); }

    // A new lesson of `count` sections read from the file `lessonPath` (empty:
    // no file, nothing is cached). With `keepOnDisk` false nothing is read
    // from or written to the cache (a lesson under a password).
    void open(const QString& lessonPath, bool keepOnDisk, int count, int fileVersion,
              PageSource pages);
    // Draws the sections that have no picture yet; again is harmless.
    void start();
    // Forgets the lesson; a section being drawn is dropped.
    void cancel();

    // Drawing has started and not every section has been tried yet.
    bool isRunning() const { return running_; }

signals:
    void previewReady(int index, const QImage& preview);
    // Every section was tried.
    void finished();

private:
    struct Lesson;
    void scheduleNext();
    // Starts `job`, then `done` and the next section once it has finished.
    void run(BackgroundJob* job, std::function<void()> done);
    void delivered(quint64 generation, int index, const QImage& preview);

    QSize size_;
    PreviewCache cache_;
    RenderHook hook_;
    std::shared_ptr<Lesson> lesson_;
    BackgroundJob* drawing_ = nullptr; // the lesson's section being drawn
    // Jobs not yet finished, dropped ones included: the next waits for them,
    // so one worker draws at a time however often lessons change.
    int busy_ = 0;
    quint64 generation_ = 0;
    bool running_ = false;
    bool inFlight_ = false;
};

} // namespace lsn::player
