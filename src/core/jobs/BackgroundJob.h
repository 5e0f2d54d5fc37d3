#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace lsn {

// What a job's work sees of its job, on the worker thread.
class JobControl
{
public:
    virtual ~JobControl() = default;
    // True once the window asked the job to stop: the work should return
    // soon, leaving nothing half written.
    virtual bool cancelled() const = 0;
    // Stopped when the job is cancelled: handed to the drawing and encoding
    // loops inside the work, so that a cancel (a closing window) ends them in
    // the middle of a page rather than after it.
    virtual std::stop_token stopToken() const = 0;
    // Reports `done` of `total` (any unit); cheap to call often: reports are
    // merged so the window's thread gets at most one pending at a time.
    virtual void progress(qint64 done, qint64 total) = 0;
};

// The one way the windows run long work off their thread (exports,
// previews, imports, uploads to come): `work` runs on a worker thread of its
// own, its progress and its end arrive as queued signals on the thread that
// owns the job, and it can be cancelled. No nested event loop waits for it,
// so nothing runs re-entrantly inside a click handler.
//
// The work keeps its result in something it captured; `finished` says when
// that may be read. Destroying a running job cancels it and waits for the
// worker, so captured state must outlive the job, or be owned by it (give
// the job the parent that owns the state).
//
//   auto* job = new BackgroundJob([result](JobControl& c) { ... }, this);
//   connect(job, &BackgroundJob::progressed, bar, ...);
//   connect(job, &BackgroundJob::finished, this, [=] { show(*result); job->deleteLater(); });
//   job->start();
class BackgroundJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(JobControl&)>;

    struct Options
    {
        // The worker runs at the lowest scheduling priority (work nobody
        // waits for, such as previews), so playback and input keep theirs.
        bool lowPriority = false;
    };

    explicit BackgroundJob(Work work, QObject* parent = nullptr);
    BackgroundJob(Work work, Options options, QObject* parent = nullptr);
    ~BackgroundJob() override;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts the worker; a second call does nothing.
    void start();
    // Asks the work to stop; `finished` still follows once it has returned.
    void cancel();
    bool isCancelled() const;
    // Started and `finished` not yet emitted.
    bool isRunning() const;

signals:
    // On the owner's thread: the latest report of the work.
    void progressed(qint64 done, qint64 total);
    // On the owner's thread, once, after the work returned (also when it
    // was cancelled or threw: a throw counts as failure of the work and is
    // the work's to report in its result).
    void finished();

private:
    struct Shared;
    void deliverProgress();
    void finish();

    Work work_;
    Options options_;
    std::shared_ptr<Shared> shared_;
    bool started_ = false;
    bool finishedEmitted_ = false;
};

} // namespace lsn
