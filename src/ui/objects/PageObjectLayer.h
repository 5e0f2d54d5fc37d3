#pragma once

#include "core/events/EventBodies.h"
#include "core/render/PageObjects.h"
#include "ui/objects/ObjectServices.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <vector>

class QWidget;

namespace lsn {

class AttachmentPanel;
class LinkPanel;
class MediaControl;
class MovieCover;
class SoundTrackWindow;

// The controls a page carries over its picture, made from the object
// descriptions the interpreter produces and placed on the page view (their
// parent, so they scroll with the page). Everything here runs on the
// user-interface thread, except stillPlaying(), which the playback thread
// may ask at the end of a page.
class PageObjectLayer : public QObject
{
    Q_OBJECT

public:
    PageObjectLayer(QWidget* page, ObjectServices services, QObject* parent = nullptr);
    ~PageObjectLayer() override;

    // Replaces the media controls, attachment controls and link panels.
    void showRebuilt(const RebuiltObjects& objects);

    // Timed set-up of a page drops the sound track, the older pages' single
    // attachment and the movie of the page before; the interpreter then
    // shows the new page's ones through the calls below.
    void beginTimedSetup();
    void showSoundTrack(const SoundTrackObject& track);
    void showAttachmentPanel(const AttachmentPanelObject& attachment);
    // No Flash runtime exists here: the movie is always shown covered, even
    // when it asks to play at once, and plays when the user clicks it.
    void showFlashMovie(const FlashMovieObject& movie);

    // A media cue (action 1 play, 2 pause) for the first media control with
    // the cue's resource number; with `shownOnly` the control only shows it.
    void applyMediaCue(const MediaCue& cue, bool shownOnly);
    // A track cue for the page's sound track (action 1 play from its
    // position, 0 pause); nothing without a sound track.
    void applyTrackCue(const TrackCue& cue);

    // Removes every control (the window clears the view).
    void clear();

    // The page's scale on screen (widget pixels per page pixel, see
    // PageView): controls sit at their page positions times the scale and
    // keep their own size, so they stay usable on a shrunken page; the movie
    // cover, which stands for the page's movie area, scales with it.
    void setPageScale(double scale);
    double pageScale() const { return scale_; }

    // Whether the page's sound track still plays, so that the page is not
    // left at its end. Safe from any thread.
    bool stillPlaying() const { return stillPlaying_.load(); }

    std::vector<MediaControl*> mediaControls() const;
    std::vector<AttachmentPanel*> attachmentControls() const;
    std::vector<LinkPanel*> linkPanels() const;
    SoundTrackWindow* soundTrack() const { return soundTrack_; }
    AttachmentPanel* attachmentPanel() const { return attachmentPanel_; }
    MovieCover* movieCover() const { return movieCover_; }

private:
    void clearRebuilt();
    void clearTimed();
    void setStillPlaying(bool playing) { stillPlaying_.store(playing); }
    // A control just made at page coordinates, moved onto the scaled page.
    void placeNew(QWidget* control) const;
    std::vector<QWidget*> controls() const;

    QPointer<QWidget> page_;
    ObjectServices services_;
    std::vector<QPointer<MediaControl>> media_;
    std::vector<QPointer<AttachmentPanel>> attachments_;
    std::vector<QPointer<LinkPanel>> links_;
    QPointer<SoundTrackWindow> soundTrack_;
    QPointer<AttachmentPanel> attachmentPanel_;
    QPointer<MovieCover> movieCover_;
    std::atomic<bool> stillPlaying_{false};
    double scale_ = 1.0;
};

} // namespace lsn
