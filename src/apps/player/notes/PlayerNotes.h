#pragma once

#include "core/notes/Artwork.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NoteTools.h"
#include "core/notes/NotesList.h"
#include "core/render/EventInterpreter.h"

#include <QObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace lsn {
class BackgroundJob;
class PlaybackSession;
} // namespace lsn

namespace lsn::player {

// The student's notes over what the player shows: the notes list (one entry
// per section), the note tools writing into the current section's entry,
// and the replay of a section's notes each time its page is set up. Lives on
// the user-interface thread; the page's layers are only reached under the
// surface's lock (the playback thread draws the lesson meanwhile).
class PlayerNotes : public QObject
{
    Q_OBJECT

public:
    // The session must outlive the notes.
    explicit PlayerNotes(PlaybackSession& session, QObject* parent = nullptr);
    ~PlayerNotes() override;

    TOnlineNotesV2List& list() { return list_; }
    NoteTools& tools() { return *tools_; }
    NotePlayer& player() { return *player_; }

    // '4' ordinary notes (the notes stream and layer), '3' test answers.
    char channel() const { return channel_; }
    void setChannel(char channel) { channel_ = channel; }
    // Once `stop` is requested (the window is closing) laying a section's
    // notes ends early: a notes file can ask for any amount of drawing.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    // Another courseware or work: no entries until its sections are shown.
    void reset();
    // The page of `index` was set up: the list grows to the sections, and
    // the section's notes (and answers) are laid on their layers at once.
    void pageSetUp(int index);
    // Wipes the note layers and lays the current section's notes again.
    void showAgain();
    // A replay is under way on the worker (drawn() follows when it is done).
    bool replaying() const { return replay_ != nullptr; }
    // Waits for a replay under way to end; for the tools, which need the
    // layer as the notes leave it.
    void finishReplay();
    // Stops a replay under way and waits for its worker (the page's layers
    // are about to go, or the page is cleared anyway).
    void stopReplay();
    // How long showAgain waits for the replay before it returns to the
    // window's events with the replay still going.
    static constexpr int kReplayGraceMs = 100;

    // The stream the tools write to; null without a section.
    QByteArray* currentStream();
    // The layer the tools draw on; null before a page is set up.
    Layer* targetLayer() const;
    int currentSection() const { return section_; }
    // The page colour as a colour value (0x00BBGGRR).
    quint32 pageColorValue() const;

    // Loads a notes file in place of the list (nothing changes when it cannot
    // be read); with sections, the list is grown to their number and the
    // current section shows its notes again.
    NotesLoadResult load(const QString& path);
    // The same for a notes file's bytes (as the platform sends them).
    NotesLoadResult loadBytes(const QByteArray& compressed);
    // An error text, empty on success.
    QString save(const QString& path) const { return list_.saveFile(path); }

    // The work shown (artwork mode): its page gets the work's background,
    // and a stored picture of an opened work on the note layer, each time it
    // is set up. reset() forgets it.
    void setArtwork(const ArtworkHeader& header, const QImage& picture = {});
    const std::optional<ArtworkHeader>& artwork() const { return artwork_; }

signals:
    // Something was drawn on the note layers: the view repaints.
    void drawn();
    // The list was emptied or replaced (another courseware, a notes file):
    // nothing drawn before is taken back.
    void listReplaced();
    // A replay went on past its grace (true), or it ended (false).
    void replayingChanged(bool replaying);

private:
    // After a load: the list fits the sections and the current one shows
    // what it now holds.
    NotesLoadResult adopt(const NotesLoadResult& result);

    // Set by the replay's worker as its last step.
    struct ReplayEnd
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        bool waitFor(int ms); // ms < 0: for as long as it takes
    };

    void layArtwork();
    void replayEnded(BackgroundJob* job);

    PlaybackSession& session_;
    TOnlineNotesV2List list_;
    std::unique_ptr<NotePlayer> player_;
    std::unique_ptr<NoteTools> tools_;
    PageLayers layers_;
    char channel_ = '4';
    std::stop_token stop_;
    int section_ = -1;
    std::optional<ArtworkHeader> artwork_;
    QImage artworkPicture_;
    BackgroundJob* replay_ = nullptr; // owned; joined before player_ goes
    std::shared_ptr<ReplayEnd> replayEnd_;
};

// A colour as a colour value 0x00BBGGRR and back.
quint32 colorValue(const QColor& colour);

} // namespace lsn::player
