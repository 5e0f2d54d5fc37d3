#pragma once

#include "core/playback/DrawThread.h"
#include "core/playback/PlaybackBridge.h"
#include "core/raster/PageSurface.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

namespace lsn {
class AudioCapture;
class AudioOutput;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

// A page's voice recorded again over its drawing, without a window: the
// page's records are replayed by a playback thread of its own (drawn the
// dubbing way) while the voice plays, or, during a re-dub, while the capture
// appends a new voice to the page. The records are never touched.
//
// The page is the editor's own, shared: the session reads its event stream
// and writes its audio stream. The voice the page had when the session began
// is kept, so that cancelling gives it back byte for byte.
//
// Used on the user-interface thread only; the playback thread reaches it
// through the bridge's queued signals.
class DubbingSession : public QObject
{
    Q_OBJECT

public:
    enum class State { Ready, Playing, Paused, Dubbing, Stopped };

    static constexpr int kClockIntervalMs = 500;

    static QString statusText(State state);
    static QString playText();  // "播放"
    static QString pauseText(); // "暂停"

    // `output` and `capture` (null: no microphone) must outlive the session.
    // `totalSeconds` is the page's recorded length the progress runs to (the
    // canvas's time index). A null clock is the system's.
    DubbingSession(std::shared_ptr<TStreamZLibListV3> page, int totalSeconds, AudioOutput& output,
                   AudioCapture* capture, std::unique_ptr<PlaybackClock> clock = nullptr,
                   QObject* parent = nullptr);

    // The page's place in the courseware (0 unless set): the files its
    // objects are written to are named after it.
    void setPageIndex(int index) { pageIndex_ = index; }
    int pageIndex() const { return pageIndex_; }
    // Closes capture and output and ends the thread; the page keeps the
    // voice it has now.
    ~DubbingSession() override;

    State state() const { return state_; }
    // Between a start and a stop (a pause keeps it).
    bool isPlaying() const { return playing_; }
    QString status() const { return statusText(state_); }
    // The play action's caption: "暂停" while the drawing runs.
    QString playCaption() const;
    int progress() const { return progress_; }
    int totalSeconds() const { return total_; }
    QString timeText() const;  // the progress as hours:minutes:seconds
    QString totalText() const; // " " + the total as hours:minutes:seconds
    QString title() const;     // the page's name

    // The enabled rules of the commands.
    bool canPlay() const { return hasEvents(); }
    bool canStop() const { return playing_ && hasEvents(); }
    bool canRedub() const { return hasEvents(); }

    // The play action: plays from the progress second, or pauses what runs.
    void playOrPause();
    void play();
    void pause();
    void stop();
    // Records the page's voice again: the voice is emptied and the drawing
    // replays from the progress second while the capture appends a new
    // voice from the page's second 0. The capture closes by itself when the
    // drawing ends.
    void redub();

    // The 500 ms clock timer: the progress takes the thread's second. The
    // timer calls it; tests may call it themselves.
    void clockTick();
    bool clockRunning() const { return clock_.isActive(); }

    // "取消": the page's voice becomes again what it was when the session
    // began. Capture and output close first.
    void restoreVoice();
    const QByteArray& voiceBackup() const { return backup_; }
    bool captureOpen() const;

    // The page as drawn so far, and where the thread draws it.
    QImage composite();
    PageSurface& surface() { return surface_; }
    PlaybackBridge& bridge() { return bridge_; }
    TDrawThread& thread() { return *thread_; }

    // Nothing waits for the window any more (it is closing).
    void shutDown();

signals:
    // Right before the replay sets the page up: the window lays out the
    // page's media and attachment controls afresh.
    void aboutToPlay();
    // The state, the play caption or the status changed.
    void stateChanged(State state);
    void progressMoved(int second);
    // The thread drew a record: the view shows it at the next frame.
    void pageChanged();
    // Where the thread is drawing, for the view to keep it in sight.
    void drawingAt(QPoint point);
    // The drawing reached the end of the page's records.
    void drawingFinished();

private:
    class Bridge;

    bool hasEvents() const;
    void setState(State state);
    void setProgress(int second);
    void openCapture();
    void closeCapture();
    void packetArrived(const QByteArray& packet);
    void endOfDrawing(quint64 run);

    std::shared_ptr<TStreamZLibListV3> page_;
    int pageIndex_ = 0;
    const int total_;
    AudioOutput& output_;
    AudioCapture* capture_;
    QByteArray backup_;
    PageSurface surface_;
    std::unique_ptr<Bridge> ownBridge_;
    PlaybackBridge& bridge_;
    std::unique_ptr<TDrawThread> thread_;
    QTimer clock_;
    State state_ = State::Ready;
    bool playing_ = false;
    int progress_ = 0;
    // Counts the replays started; the thread's report of an ended drawing
    // names the replay it belongs to, so one left over from a replay that
    // was paused meanwhile is ignored.
    std::atomic<quint64> run_{0};
};

} // namespace lsn::authoring
