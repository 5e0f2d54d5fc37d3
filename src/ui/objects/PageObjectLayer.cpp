/*
 * Turns object descriptions into child widgets of the page and keeps them in two groups with
 * separate lifetimes. showRebuilt replaces media, attachment and link controls together; the timed
 * group (sound track, single attachment, movie cover) is dropped by beginTimedSetup and then
 * filled by one call per object. Each new control is built at page coordinates and passes through
 * placeNew, which applies the current scale. Cues are forwarded to the controls still alive, and
 * the sound track's state is mirrored in an atomic flag for other threads.
 */
#include "ui/objects/PageObjectLayer.h"

#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QFileInfo>
#include <QWidget>
#include <cmath>

namespace lsn {

namespace {

// The page owns these widgets as their parent and may have deleted some already; their QPointers
// are then null and deleting null does nothing.
template <typename Control> void destroyAll(std::vector<QPointer<Control>>& controls)
{
    for (QPointer<Control>& control : controls)
        delete control.data();
    controls.clear();
}

template <typename Control>
std::vector<Control*> alive(const std::vector<QPointer<Control>>& controls)
{
    std::vector<Control*> result;
    for (const QPointer<Control>& control : controls) {
        if (control)
            result.push_back(control);
    }
    return result;
}

} // namespace

PageObjectLayer::PageObjectLayer(QWidget* page, ObjectServices services, QObject* parent)
    : QObject(parent), page_(page), services_(std::move(services))
{}

PageObjectLayer::~PageObjectLayer()
{
    // The controls are children of the page, not of this layer, so without this they would stay on
    // the page after the layer is gone.
    clear();
}

void PageObjectLayer::showRebuilt(const RebuiltObjects& objects)
{
    clearRebuilt();
    if (!page_)
        return;
    for (const MediaObject& media : objects.media) {
        auto* control = new MediaControl(media, page_);
        placeNew(control);
        control->show();
        media_.emplace_back(control);
    }
    for (const AttachmentObject& attachment : objects.attachments) {
        auto* control = new AttachmentPanel(AttachmentView::of(attachment), services_, page_);
        control->move(attachment.position);
        placeNew(control);
        control->show();
        attachments_.emplace_back(control);
    }
    for (const LinkPanelObject& link : objects.links) {
        auto* panel = new LinkPanel(link, services_, page_);
        placeNew(panel);
        panel->show();
        links_.emplace_back(panel);
    }
}

void PageObjectLayer::beginTimedSetup()
{
    clearTimed();
}

void PageObjectLayer::showSoundTrack(const SoundTrackObject& track)
{
    delete soundTrack_.data();
    // Reset even when no new window follows, or the flag could keep the old track's state with
    // nothing left to change it.
    setStillPlaying(false);
    if (!page_)
        return;
    soundTrack_ = new SoundTrackWindow(track, page_);
    placeNew(soundTrack_);
    connect(soundTrack_, &SoundTrackWindow::playingChanged, this,
            [this](bool playing) { setStillPlaying(playing); });
    soundTrack_->show();
    soundTrack_->raise();
}

void PageObjectLayer::showAttachmentPanel(const AttachmentPanelObject& attachment)
{
    // The old panel goes first, so a missing file leaves the page with no panel and not with the
    // previous one.
    delete attachmentPanel_.data();
    if (!page_ || !QFileInfo::exists(attachment.path))
        return;
    attachmentPanel_ = new AttachmentPanel(AttachmentView::of(attachment), services_, page_);
    attachmentPanel_->move(attachment.position);
    placeNew(attachmentPanel_);
    attachmentPanel_->show();
    attachmentPanel_->raise();
}

void PageObjectLayer::showFlashMovie(const FlashMovieObject& movie)
{
    delete movieCover_.data();
    if (!page_ || !QFileInfo::exists(movie.path))
        return;
    movieCover_ = new MovieCover(movie, services_, page_);
    placeNew(movieCover_);
    movieCover_->show();
    movieCover_->raise();
}

void PageObjectLayer::applyMediaCue(const MediaCue& cue, bool shownOnly)
{
    if (cue.objectClass != 0)
        return;
    // Only the first control with the number reacts; a second one with the same resId is left
    // alone. Actions other than 1 and 2 do nothing unless shownOnly is set.
    for (MediaControl* control : alive(media_)) {
        if (control->resId() != cue.resId)
            continue;
        if (shownOnly)
            control->showCueState(cue.action);
        else if (cue.action == 1)
            control->play();
        else if (cue.action == 2)
            control->pause();
        return;
    }
}

void PageObjectLayer::applyTrackCue(const TrackCue& cue)
{
    if (soundTrack_)
        soundTrack_->applyCue(cue);
}

void PageObjectLayer::clear()
{
    clearRebuilt();
    clearTimed();
}

namespace {

QPoint scaled(QPoint point, double factor)
{
    return QPoint(int(std::lround(point.x() * factor)), int(std::lround(point.y() * factor)));
}

// QRect's bottom right is the last pixel inside, so the edge one past it is scaled and then taken
// back. At 0.5, a 100x50 rectangle at (10, 10) runs from (5, 5) to the edge (55, 30) and comes out
// 50x25.
QRect scaled(const QRect& rect, double factor)
{
    return QRect(scaled(rect.topLeft(), factor), scaled(rect.bottomRight() + QPoint(1, 1), factor))
        .adjusted(0, 0, -1, -1);
}

} // namespace

void PageObjectLayer::placeNew(QWidget* control) const
{
    if (scale_ == 1.0)
        return;
    // The cover is recognised by its pointer, so movieCover_ must be assigned before placeNew is
    // called; otherwise the cover would be moved but not resized.
    if (control == movieCover_.data())
        control->setGeometry(scaled(control->geometry(), scale_));
    else
        control->move(scaled(control->pos(), scale_));
}

// Lists the controls that keep their own size. The movie cover is left out on purpose, because
// setPageScale has to resize it as well as move it.
std::vector<QWidget*> PageObjectLayer::controls() const
{
    std::vector<QWidget*> all;
    for (MediaControl* control : alive(media_))
        all.push_back(control);
    for (AttachmentPanel* control : alive(attachments_))
        all.push_back(control);
    for (LinkPanel* control : alive(links_))
        all.push_back(control);
    for (QWidget* control : {static_cast<QWidget*>(soundTrack_.data()),
                             static_cast<QWidget*>(attachmentPanel_.data())})
        if (control)
            all.push_back(control);
    return all;
}

void PageObjectLayer::setPageScale(double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales;
    // scale_ is a divisor below and must stay above zero.
    if (!(scale > 0.0) || scale == scale_)
        return;
    // From where each control is now, so one the user dragged stays put on
    // the page.
    const double factor = scale / scale_;
    for (QWidget* control : controls())
        control->move(scaled(control->pos(), factor));
    if (movieCover_)
        movieCover_->setGeometry(scaled(movieCover_->geometry(), factor));
    scale_ = scale;
}

std::vector<MediaControl*> PageObjectLayer::mediaControls() const
{
    return alive(media_);
}

std::vector<AttachmentPanel*> PageObjectLayer::attachmentControls() const
{
    return alive(attachments_);
}

std::vector<LinkPanel*> PageObjectLayer::linkPanels() const
{
    return alive(links_);
}

void PageObjectLayer::clearRebuilt()
{
    for (MediaControl* control : alive(media_))
        control->stop();
    destroyAll(media_);
    destroyAll(attachments_);
    destroyAll(links_);
}

void PageObjectLayer::clearTimed()
{
    delete soundTrack_.data();
    setStillPlaying(false);
    delete attachmentPanel_.data();
    // The cover may be on its way out after a click; deleting it now is as
    // good as later.
    delete movieCover_.data();
}

} // namespace lsn
