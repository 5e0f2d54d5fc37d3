// Sections and the play controls: selecting and loading a section, play,
// pause, stop, seek, the clock, the end of a section, automatic scrolling
// and full screen.
#include "apps/player/BusyCursor.h"
#include "apps/player/ClockText.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/Play2Form.h"
#include "core/audio/VoiceFormat.h"
#include "core/render/PageObjects.h"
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
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace lsn::player {

namespace {

const QString kPauseCaption = QStringLiteral("暂停");
const QString kResumeCaption = QStringLiteral("播放");

} // namespace

int TPlay2Form::sectionCount() const
{
    return courseware_ ? courseware_->pageCount() : 0;
}

std::shared_ptr<TStreamZLibListV3> TPlay2Form::pageAt(int index) const
{
    if (!courseware_ || index < 0 || index >= courseware_->pageCount())
        return nullptr;
    return courseware_->Pages[static_cast<size_t>(index)];
}

bool TPlay2Form::currentHasAudio() const
{
    const auto page = pageAt(current_);
    return page && parsed_[static_cast<size_t>(current_)] && page->AudioStream &&
           page->AudioStream->size() > 0;
}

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

void TPlay2Form::pumpEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Selecting a section always stops the one playing and starts the new one
// from its beginning.
void TPlay2Form::selectSection(int index)
{
    if (!pageAt(index) || mode_ != PlayMode::Courseware)
        return;
    if (!sections_->section(index).available)
        return;
    BusyCursor busy;
    stopPlayback();
    sections_->setEnabled(false);
    if (loadSection(index))
        startPlayback(0);
    sections_->setEnabled(true);
    scroll_->setFocus();
}

// Only the selected section is decoded; the others stay packed. A page
// that cannot be decoded whole keeps the records read before the fault.
bool TPlay2Form::loadSection(int index)
{
    const auto page = pageAt(index);
    if (!page)
        return false;
    current_ = index;
    if (fileVersion_ < 3)
        return false;
    if (!parsed_[static_cast<size_t>(index)]) {
        decodePage(*page);
        parsed_[static_cast<size_t>(index)] = true;
    }
    for (const PageStreamPtr& stream :
         {page->EventStream, page->AudioStream, page->BackgroundStream, page->LogoStream,
          page->MediaTable, page->FlashStream, page->FileTable})
        if (stream)
            stream->setPosition(0);
    const qint64 audioBytes = page->AudioStream ? page->AudioStream->size() : 0;
    slider_->setRange(0, static_cast<int>(audioBytes / AudioPacket::kBytes));
    slider_->setValue(0);
    elapsed_->setText(clockText(0));
    objects_->clear();
    sections_->setCurrent(index);
    const QList<QAction*> items = sectionItems_->actions();
    if (index < items.size())
        items[index]->setChecked(true);
    updateActions();
    return true;
}

void TPlay2Form::startPlayback(int second)
{
    const auto page = pageAt(current_);
    if (!page || fileVersion_ < 3)
        return;
    closeLessonPause();
    clock_.start();
    playing_ = true;
    actPause_->setText(kPauseCaption);
    actPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    showSlideNotice(false);
    objects_->beginTimedSetup();
    if (fileVersion_ == 4) {
        PageObjectFiles files(*page, current_, defaultObjectFolder());
        objects_->showRebuilt(files.rebuild());
    }
    const PageSetup setup = PageSetup::of(*page, current_, fileVersion_, SetupMode::Timed);
    if (auto* bar = findChild<QStatusBar*>())
        bar->clearMessage(); // the sound output says again if it stays silent
    thread_->startPage(page, setup, second);
    trace(QStringLiteral("section %1 of %2 drawn from second %3")
              .arg(current_ + 1)
              .arg(sectionCount())
              .arg(second));
    pageDirty_ = true;
    refreshPage();
    updateActions();
}

void TPlay2Form::stopPlayback()
{
    clock_.stop();
    closeLessonPause();
    thread_->stop();
    playing_ = false;
    actPause_->setText(kPauseCaption);
    actPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    pageDirty_ = true;
}

void TPlay2Form::playClicked()
{
    if (current_ < 0) {
        selectSection(0);
        return;
    }
    startPlayback(slider_->value());
}

void TPlay2Form::stopClicked()
{
    stopPlayback();
    slider_->setValue(0);
    elapsed_->setText(clockText(0));
    updateActions();
}

// Pausing lets the drawing run on for a second, then holds the thread and
// the voice; resuming rebuilds the page up to the slider's second.
void TPlay2Form::togglePause()
{
    if (actPause_->text() != kPauseCaption) {
        seekTo(slider_->value());
        return;
    }
    actPause_->setText(kResumeCaption);
    actPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    clock_.stop();
    actPause_->setEnabled(false); // no second toggle while the drawing runs out
    pumpEvents(1000);
    thread_->pausePlayback();
    output_->close();
    closeLessonPause();
    pageDirty_ = true;
    updateActions();
}

void TPlay2Form::previousClicked()
{
    if (current_ > 0)
        selectSection(current_ - 1);
}

void TPlay2Form::nextClicked()
{
    if (current_ + 1 < sectionCount())
        selectSection(current_ + 1);
}

void TPlay2Form::sliderReleased()
{
    seekTo(slider_->value());
}

void TPlay2Form::seekTo(int second)
{
    if (sectionCount() == 0 || current_ < 0 || mode_ != PlayMode::Courseware)
        return;
    BusyCursor busy;
    clock_.stop();
    slider_->setValue(second);
    startPlayback(slider_->value());
}

void TPlay2Form::clockTick()
{
    bridge_.setObjectsStillPlaying(objects_->stillPlaying());
    if (mode_ == PlayMode::Courseware) {
        const int second = thread_->audioSecond();
        if (!slider_->isSliderDown())
            slider_->setValue(second);
        elapsed_->setText(clockText(second));
        trace(QStringLiteral("elapsed %1 section %2").arg(elapsed_->text()).arg(current_ + 1));
    }
    updateActions();
}

// The view follows the page while something is drawn; a paused or
// stopped page is left alone.
void TPlay2Form::refreshPage()
{
    const bool drawing = playing_ && actPause_->text() == kPauseCaption;
    if (!drawing && !pageDirty_)
        return;
    pageDirty_ = false;
    QImage image;
    {
        const PageSurface::Guard guard = surface_.lock();
        image = thread_->interpreter().composite();
    }
    if (image.isNull())
        return;
    if (image.size() != view_->image().size())
        view_->setImage(image);
    else
        view_->updateImage(image, image.rect());
}

void TPlay2Form::pageEnded()
{
    pageDirty_ = true;
    // The report may be older than a pause, a seek or another section.
    if (exporting_ || !playing_ || actPause_->text() != kPauseCaption || thread_->isRunning())
        return;
    if (mode_ != PlayMode::Courseware || !currentHasAudio())
        return;
    trace(QStringLiteral("section %1 ended").arg(current_ + 1));
    emit sectionFinished(current_);
    if (current_ + 1 < sectionCount())
        selectSection(current_ + 1);
    scroll_->setFocus();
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
