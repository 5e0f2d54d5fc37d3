// Sections and the play controls: selecting and loading a section, play,
// pause, stop, seek, the clock, the end of a section, automatic scrolling
// and full screen.
#include "apps/player/BusyCursor.h"
#include "apps/player/ClockText.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/Play2Form.h"
#include "apps/player/components/NotesComponent.h"
#include "core/audio/VoiceFormat.h"
#include "core/format/CoursewareLayout.h"
#include "core/render/PageObjects.h"
#include "ui/BusyIndicator.h"
#include "ui/PageView.h"
#include "ui/SectionListWidget.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace lsn::player {

namespace {

const char* const kPauseCaption = QT_TRANSLATE_NOOP("TPlay2Form", "暂停");
const char* const kResumeCaption = QT_TRANSLATE_NOOP("TPlay2Form", "播放");

} // namespace

QString TPlay2Form::elapsedText() const
{
    return elapsed_->text();
}

QString TPlay2Form::totalText() const
{
    return total_->text();
}

QString TPlay2Form::pauseCaption() const
{
    return actPause_->text();
}

QImage TPlay2Form::shownPage() const
{
    return view_->image();
}

void TPlay2Form::connectSession()
{
    PlaybackSession* session = session_.get();
    connect(session, &PlaybackSession::sectionLoaded, this, &TPlay2Form::sectionLoaded);
    connect(session, &PlaybackSession::aboutToStart, this,
            [this](int index, int) { aboutToStart(index); });
    connect(session, &PlaybackSession::started, this, &TPlay2Form::started);
    connect(session, &PlaybackSession::stateChanged, this, &TPlay2Form::stateChanged);
    connect(session, &PlaybackSession::sectionFinished, this, [this](int index) {
        trace(QStringLiteral("section %1 ended").arg(index + 1));
        emit sectionFinished(index);
        scroll_->setFocus();
    });
}

// Selecting a section always stops the one playing and starts the new one
// from its beginning.
void TPlay2Form::selectSection(int index)
{
    if (!session_->section(index) || mode_ != PlayMode::Courseware)
        return;
    if (!sections_->section(index).available) {
        if (web_ && index < web_->sectionCount())
            webSectionWanted(index);
        return;
    }
    showSection(index);
}

void TPlay2Form::showSection(int index)
{
    session_->stop();
    // After the stop: the indicator lets posted events through while it
    // appears, and a late end-of-section report must find nothing playing.
    const BusyIndicator::Scope busy(busy_);
    sections_->setEnabled(false);
    session_->select(index);
    sections_->setEnabled(true);
    scroll_->setFocus();
}

void TPlay2Form::sectionLoaded(int index)
{
    slider_->setRange(0, session_->sectionSeconds());
    slider_->setValue(0);
    elapsed_->setText(clockText(0));
    objects_->clear();
    notes_->clearPastedPictures(); // they belong to the page that was shown
    sections_->setCurrent(index);
    const QList<QAction*> items = sectionItems_->actions();
    if (index < items.size())
        items[index]->setChecked(true);
    updateActions();
}

// The page objects of a section are set up afresh at every start.
void TPlay2Form::aboutToStart(int index)
{
    closeLessonPause();
    showSlideNotice(false);
    objects_->beginTimedSetup();
    if (session_->fileVersion() == FormatVersion::kObjectTables) {
        PageObjectFiles files(*session_->section(index), index, defaultObjectFolder());
        objects_->showRebuilt(files.rebuild());
    }
    if (auto* bar = findChild<QStatusBar*>())
        bar->clearMessage(); // the sound output says again if it stays silent
}

void TPlay2Form::started(int index, int second)
{
    clock_.start(); // a seek stopped it
    trace(QStringLiteral("section %1 of %2 drawn from second %3")
              .arg(index + 1)
              .arg(sectionCount())
              .arg(second));
    pageDirty_ = true;
    refreshPage();
    updateActions();
}

// The pause action reads "暂停" unless the session is paused, when it
// resumes; it waits while the drawing runs out its last second.
void TPlay2Form::stateChanged(PlaybackSession::State state)
{
    const bool paused =
        state == PlaybackSession::State::Pausing || state == PlaybackSession::State::Paused;
    actPause_->setText(
        QCoreApplication::translate("TPlay2Form", paused ? kResumeCaption : kPauseCaption));
    actPause_->setIcon(
        style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    // While the pause entry reads "播放" the menu keeps it alone: two entries
    // of one text, one resuming and one disabled, would read as a fault. The
    // tool bar's play button is bound to the action, not its visibility.
    actPlay_->setVisible(!paused);
    if (state == PlaybackSession::State::Playing) {
        clock_.start();
    } else {
        clock_.stop();
        if (state != PlaybackSession::State::Pausing)
            closeLessonPause();
        pageChanged();
    }
    updateActions();
}

void TPlay2Form::playClicked()
{
    if (currentSection() < 0) {
        selectSection(0);
        return;
    }
    session_->play(slider_->value());
}

void TPlay2Form::stopClicked()
{
    session_->stop();
    slider_->setValue(0);
    elapsed_->setText(clockText(0));
    updateActions();
}

// Pausing lets the drawing run on for a second, then holds the thread and
// the voice; resuming rebuilds the page up to the slider's second.
void TPlay2Form::togglePause()
{
    switch (session_->state()) {
    case PlaybackSession::State::Playing:
        session_->pause();
        break;
    case PlaybackSession::State::Paused:
        seekTo(slider_->value());
        break;
    case PlaybackSession::State::Pausing:
    case PlaybackSession::State::Stopped:
        break;
    }
}

void TPlay2Form::previousClicked()
{
    if (currentSection() > 0)
        selectSection(currentSection() - 1);
}

void TPlay2Form::nextClicked()
{
    if (currentSection() + 1 < sectionCount())
        selectSection(currentSection() + 1);
}

void TPlay2Form::sliderReleased()
{
    seekTo(slider_->value());
}

void TPlay2Form::seekTo(int second)
{
    if (sectionCount() == 0 || currentSection() < 0 || mode_ != PlayMode::Courseware)
        return;
    BusyCursor busy;
    clock_.stop();
    slider_->setValue(second);
    session_->play(slider_->value());
}

void TPlay2Form::clockTick()
{
    session_->bridge().setObjectsStillPlaying(objects_->stillPlaying());
    if (mode_ == PlayMode::Courseware) {
        const int second = session_->audioSecond();
        if (!slider_->isSliderDown())
            slider_->setValue(second);
        // A dragged handle shows where it would seek, not where the voice is.
        elapsed_->setText(clockText(slider_->isSliderDown() ? slider_->sliderPosition() : second));
        trace(QStringLiteral("elapsed %1 section %2")
                  .arg(elapsed_->text())
                  .arg(currentSection() + 1));
    }
    updateActions();
}

// The page changed (the playback thread drew a record, or the window
// stopped or paused it): the view shows it at the next frame. A burst of
// records between two frames costs one repaint.
void TPlay2Form::pageChanged()
{
    pageDirty_ = true;
    if (refresh_.isActive())
        return;
    const QScreen* screen = this->screen();
    const double frameMs =
        screen && screen->refreshRate() > 1 ? 1000.0 / screen->refreshRate() : 1000.0 / 60;
    const qint64 since = lastRefresh_.isValid() ? lastRefresh_.elapsed() : qint64(frameMs);
    refresh_.start(int(std::max<qint64>(0, qint64(frameMs) - since)));
}

void TPlay2Form::refreshPage()
{
    if (!pageDirty_)
        return;
    pageDirty_ = false;
    lastRefresh_.restart();
    const QImage image = session_->screenComposite();
    if (image.isNull())
        return;
    if (image.size() != view_->image().size())
        view_->setImage(image);
    else
        view_->updateImage(image, image.rect());
}

void TPlay2Form::drawingAt(QPoint point)
{
    if (actAutoScroll_->isChecked())
        view_->scrollToCentre(point);
}

void TPlay2Form::autoScrollToggled(bool on)
{
    settings_.setAutoScroll(on);
}

void TPlay2Form::toggleFullScreen()
{
    if (isFullScreen()) {
        showNormal();
        menuBar()->show();
        if (savedRect_.isValid())
            setGeometry(savedRect_);
        leaveFullScreen_->hide();
    } else {
        if (mode_ != PlayMode::Courseware)
            return;
        savedRect_ = geometry();
        menuBar()->hide();
        showFullScreen();
        leaveFullScreen_->show();
    }
    updateActions();
}

} // namespace lsn::player
