#pragma once

#include "core/events/EventBodies.h"
#include "core/render/PageObjects.h"
#include "core/render/SlideDeck.h"

#include <QPoint>
#include <QSize>
#include <QString>

// What the interpreter tells the window. The player's messages become calls
// here: pageEnded ($0402), drawingAt ($0403), slideStep ($040D) and
// pageShown ($040E). Calls come from the thread that applies the records
// (the playback thread in timed replay); an implementation for a window
// forwards them with queued signals and never blocks, except for the calls
// marked synchronous, which the window answers before the replay goes on.
// Every call has an empty default, so a user overrides only what it shows.
namespace lsn {

class InterpreterObserver
{
public:
    virtual ~InterpreterObserver() = default;

    // A page is about to be set up: the window drops its layer selection
    // and (timed setup) shows the canvas size.
    virtual void pageStarting(QSize /*size*/, bool /*timed*/) {}
    // The page's last record was drawn (posted by the playback thread).
    virtual void pageEnded() {}
    // Drawing happens at `point`, for automatic scrolling.
    virtual void drawingAt(QPoint /*point*/) {}
    // A slide step of a slide-show page.
    virtual void slideStep(int /*slideIndex*/, int /*stepAction*/) {}
    // Timed setup is done; `slideShowPage` for a page showing a slide show.
    virtual void pageShown(bool /*slideShowPage*/) {}
    // The timed setup of a slide-show page opened its slides (`problem`
    // None) or says why the page shows none; called before pageShown.
    virtual void slidesOpened(SlideDeckProblem /*problem*/, const QString& /*detail*/) {}

    // Synchronous: open the slide show in the slide viewer at `object.size`
    // and answer the viewer's width (0 when it could not be opened).
    virtual int openSlideShow(const SlideShowObject& /*object*/) { return 0; }
    // Synchronous: the format-3 sound track and attachment, and the movie.
    virtual void showSoundTrack(const SoundTrackObject& /*object*/) {}
    virtual void showAttachmentPanel(const AttachmentPanelObject& /*object*/) {}
    virtual void showFlashMovie(const FlashMovieObject& /*object*/) {}

    // Synchronous: a media cue (kind 20) for the media control `resId`:
    // action 1 plays it, 2 pauses it. With `shownOnly` (the editor) the
    // control only shows the state without playing.
    virtual void mediaCue(const MediaCue& /*cue*/, bool /*shownOnly*/) {}
    // Synchronous: a track cue (kind 19) that belongs to the page's sound track.
    virtual void trackCue(const TrackCue& /*cue*/) {}
    // Synchronous: the editor shows a lesson pause's text as a message box.
    virtual void showMessage(const QString& /*text*/) {}
};

} // namespace lsn
