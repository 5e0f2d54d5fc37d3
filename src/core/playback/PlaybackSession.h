#pragma once

#include "core/format/PageSource.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/playback/DrawThread.h"
#include "core/playback/PlaybackBridge.h"
#include "core/raster/PageSurface.h"
#include "core/render/LessonBudget.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>
#include <stop_token>
#include <vector>

// One courseware being played section by section: which section is current,
// the sections decoded so far (a section is decoded when first chosen, as its
// page source reads it; one whose bytes have not come yet is waited for), the
// playing/paused/stopped state, the move to the next section when one ends,
// seeking and the pictures of every section. A window shows it and forwards
// its commands; the playback thread, its bridge and the page surface live
// here. Used on the user-interface thread only.
namespace lsn {

class AudioOutput;

// A section as a worker thread reads it: its entry and packed data, copied,
// decoded there (decodeSection) into a page of its own.
struct SectionCopy
{
    PageEntry entry;
    MemoryStream blob;
    int index = 0;
    // The page made from it, decoded; null when there is nothing to read.
    std::shared_ptr<TStreamZLibListV3> decode() const;
};

class PlaybackSession : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Stopped, // nothing started, or stopped
        Playing,
        Pausing, // paused: the drawing runs out its last second before it holds
        Paused,
    };

    // A pause lets the drawing run on this long before the thread holds.
    static constexpr int kPauseRunOutMs = 1000;

    // `output` must outlive the session. A null clock is the system's; a
    // null profile the timed player's.
    explicit PlaybackSession(AudioOutput& output, std::unique_ptr<PlaybackClock> clock = nullptr,
                             PlaybackProfileFor profile = {}, QObject* parent = nullptr);
    ~PlaybackSession() override;

    // Decodes a section's packed data into its streams, keeping what was read
    // before a fault; every stream exists afterwards.
    static void decodeSection(TStreamZLibListV3& page);

    // Stops and takes `courseware` (null: nothing) with the format version it
    // is shown with; nothing is selected yet. Versions below 3 play nothing.
    void open(std::unique_ptr<TStreamZLibListV3ListV3> courseware, int fileVersion);
    // The same over a source whose pages may still be coming (null: nothing).
    void open(std::unique_ptr<PageSource> source, int fileVersion);
    // Stops and forgets the courseware.
    void close();

    int sectionCount() const;
    int fileVersion() const { return fileVersion_; }
    int currentSection() const { return current_; }
    std::shared_ptr<TStreamZLibListV3> section(int index) const;
    // The current section is decoded and has a voice.
    bool sectionHasVoice() const;
    // Whole seconds of the current section's voice.
    int sectionSeconds() const;

    State state() const { return state_; }
    // A section was started and not stopped (paused counts as playing).
    bool isPlaying() const { return state_ != State::Stopped; }
    // The records are being drawn (playing and not paused).
    bool isDrawing() const { return state_ == State::Playing; }

    // Stops, makes `index` current (decoding it the first time) and plays it
    // from its start. False when there is no such section or it cannot play.
    // A section whose bytes have not come yet becomes current and is waited
    // for (waitingForSection); it plays from its start when it arrives.
    bool select(int index);
    // The section selected and waited for; -1 when none is.
    int waitingSection() const { return waiting_; }
    // Stops and makes `index` current without playing it.
    bool load(int index);
    // Plays the current section from `second`: a fresh start, resuming after
    // a pause and seeking are all this.
    void play(int second);
    void stop();
    // Playing: the drawing runs out its last second, then the thread and the
    // voice hold (stateChanged tells when).
    void pause();
    // Paused: the page shown as it stands at `second`, still paused, so that
    // resuming from there plays on from what is shown. False (nothing done)
    // unless paused.
    bool showPausedAt(int second);

    // How fast sections play, 0.5 to 2 (1 by default): the voice through the
    // output, the drawing and a pause's run-out, which lasts a second of the
    // page. Takes effect at once, also while playing. False when the output
    // cannot change the voice's pace (it then plays at 1, and so does all).
    bool setSpeed(double speed);
    double speed() const { return speed_; }

    // The second the page has reached (the voice's, or the last record's).
    int audioSecond();
    // The page as drawn so far, in page pixels (snapshots, saved work).
    QImage composite();
    // The same at the surface's device scale, with that pixel ratio, for the
    // view; the page itself unless the surface draws for a high-density
    // screen.
    QImage screenComposite();
    // Every section drawn complete, saved as 0.bmp, 1.bmp, ... in `folder`
    // (0.png, ... for the format "png"); playback is stopped first. The number
    // of pictures written. `stop` ends it early, in the middle of a page too
    // (the program is closing): a page not drawn complete is not written.
    int exportImages(const QString& folder, const QByteArray& format = "bmp",
                     std::stop_token stop = {});
    // Section `index` ready to be drawn (decoded the first time); null when
    // there is no such section or its bytes have not come yet.
    std::shared_ptr<TStreamZLibListV3> decodedSection(int index);
    // Section `index` for a worker (an export); a section made in memory is
    // packed for it first. Without an entry's blob when it cannot be read.
    SectionCopy sectionCopy(int index);
    // The sections drawn complete and saved as exportImages does, on any
    // thread: each picture is written whole or not at all.
    // `budget` holds their drawing to what they store, as `lsn render --all`
    // holds it (lessonBudget).
    static int writeImages(const std::vector<SectionCopy>& sections, const QString& folder,
                           const QByteArray& format, int fileVersion, LessonBudget budget,
                           std::stop_token stop);
    // What the sections may draw together in one run (an export), from the
    // bytes they take in the file.
    LessonBudget lessonBudget();

    TDrawThread& thread() { return *thread_; }
    PlaybackBridge& bridge() { return bridge_; }
    PageSurface& surface() { return surface_; }

    // Nothing waits for the window any more (it is closing).
    void shutDown();

signals:
    void stateChanged(State state);
    // A section became current (its streams are rewound).
    void sectionLoaded(int index);
    // Right before the thread sets the page up: the window prepares its page
    // objects.
    void aboutToStart(int index, int second);
    void started(int index, int second);
    // The page of section `index` was just set up and the thread has not
    // started drawing: the student's notes are laid on it here.
    void pageSetUp(int index);
    // The section at `index` played to its end; the next one is then
    // selected unless it was the last.
    void sectionFinished(int index);
    // Section `index` was selected before its bytes came: nothing plays until
    // it arrives (sectionLoaded and started follow then).
    void waitingForSection(int index);

private:
    void setState(State state);
    // Decodes section `index` the first time it is needed; false while its
    // bytes have not come.
    bool ensureDecoded(int index);
    void pageEnded();
    void sectionArrived(int index);
    void holdPause();

    AudioOutput& output_;
    PageSurface surface_;
    PlaybackBridge bridge_;
    std::unique_ptr<TDrawThread> thread_;
    std::unique_ptr<PageSource> source_;
    std::vector<bool> decoded_;
    int fileVersion_ = 0;
    int current_ = -1;
    int waiting_ = -1;
    State state_ = State::Stopped;
    QTimer pauseRunOut_;
    double speed_ = 1.0;
};

} // namespace lsn
