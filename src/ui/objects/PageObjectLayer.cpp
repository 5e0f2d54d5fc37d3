#include "ui/objects/PageObjectLayer.h"

#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QFileInfo>
#include <QWidget>

namespace lsn {

namespace {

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
    clear();
}

void PageObjectLayer::showRebuilt(const RebuiltObjects& objects)
{
    clearRebuilt();
    if (!page_)
        return;
    for (const MediaObject& media : objects.media) {
        auto* control = new MediaControl(media, page_);
        control->show();
        media_.emplace_back(control);
    }
    for (const AttachmentObject& attachment : objects.attachments) {
        auto* control = new AttachmentPanel(AttachmentView::of(attachment), services_, page_);
        control->move(attachment.position);
        control->show();
        attachments_.emplace_back(control);
    }
    for (const LinkPanelObject& link : objects.links) {
        auto* panel = new LinkPanel(link, services_, page_);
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
    setStillPlaying(false);
    if (!page_)
        return;
    soundTrack_ = new SoundTrackWindow(track, page_);
    connect(soundTrack_, &SoundTrackWindow::playingChanged, this,
            [this](bool playing) { setStillPlaying(playing); });
    soundTrack_->show();
    soundTrack_->raise();
}

void PageObjectLayer::showAttachmentPanel(const AttachmentPanelObject& attachment)
{
    delete attachmentPanel_.data();
    if (!page_ || !QFileInfo::exists(attachment.path))
        return;
    attachmentPanel_ = new AttachmentPanel(AttachmentView::of(attachment), services_, page_);
    attachmentPanel_->move(attachment.position);
    attachmentPanel_->show();
    attachmentPanel_->raise();
}

void PageObjectLayer::showFlashMovie(const FlashMovieObject& movie)
{
    delete movieCover_.data();
    if (!page_ || !QFileInfo::exists(movie.path))
        return;
    movieCover_ = new MovieCover(movie, services_, page_);
    movieCover_->show();
    movieCover_->raise();
}

void PageObjectLayer::applyMediaCue(const MediaCue& cue, bool shownOnly)
{
    if (cue.objectClass != 0)
        return;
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
