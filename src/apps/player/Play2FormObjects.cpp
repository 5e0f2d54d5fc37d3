// What the playback thread asks of the window (page objects, cues, the
// lesson pause), the screen lock, the about box, snapshots and the export of
// every section as a picture.
#include "apps/player/BusyCursor.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/FileFilter.h"
#include "apps/player/Play2Form.h"
#include "apps/player/SlidePages.h"
#include "apps/player/widgets/LessonPauseDialog.h"
#include "apps/player/widgets/ScreenLock.h"
#include "apps/player/widgets/ScreenLockDialog.h"
#include "core/render/PageRenderer.h"
#include "ui/AboutBox.h"
#include "ui/BusyIndicator.h"
#include "ui/PageView.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace lsn::player {

void TPlay2Form::connectBridge()
{
    PlaybackBridge& bridge_ = session_->bridge();
    connect(&bridge_, &PlaybackBridge::drawingAtReported, this, &TPlay2Form::drawingAt);
    connect(&bridge_, &PlaybackBridge::recordDrawnReported, this, &TPlay2Form::pageChanged);
    connect(&bridge_, &PlaybackBridge::lessonPauseEndedReported, this, [this] {
        if (session_->isDrawing())
            clock_.start();
    });
    bridge_.onSoundTrack = [this](const SoundTrackObject& track) {
        objects_->showSoundTrack(track);
    };
    bridge_.onAttachmentPanel = [this](const AttachmentPanelObject& panel) {
        objects_->showAttachmentPanel(panel);
    };
    bridge_.onFlashMovie = [this](const FlashMovieObject& movie) {
        objects_->showFlashMovie(movie);
    };
    bridge_.onMediaCue = [this](const MediaCue& cue) { objects_->applyMediaCue(cue, false); };
    bridge_.onTrackCue = [this](const TrackCue& cue) { objects_->applyTrackCue(cue); };
    // Slide-show pages show their slides as the page's background; the
    // notice says when they cannot.
    new SlidePages(*session_, *slideNotice_, this);
    bridge_.onLessonPause = [this](const QString& message, std::function<void()> dismissed) {
        showLessonPause(message, std::move(dismissed));
    };
}

void TPlay2Form::showLessonPause(const QString& message, std::function<void()> dismissed)
{
    closeLessonPause();
    clock_.stop();
    auto* dialog = new LessonPauseDialog(message, displayTitle(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dismissed = std::move(dismissed)] { dismissed(); });
    pauseDialog_ = dialog;
    trace(QStringLiteral("lesson pause"));
    dialog->open();
}

// The thread stopped waiting for the pause window when playback moved on;
// the window goes with it.
void TPlay2Form::closeLessonPause()
{
    if (LessonPauseDialog* dialog = pauseDialog_.data())
        dialog->reject();
    pauseDialog_.clear();
}

void TPlay2Form::showSlideNotice(bool show)
{
    slideNotice_->setVisible(show);
    if (show)
        slideNotice_->raise();
}

void TPlay2Form::lockClicked()
{
    ScreenLockDialog dialog(*lock_, *lockPasswords_, *prompter_, startedAt_, this);
    dialog.exec();
    updateActions();
}

void TPlay2Form::aboutClicked()
{
    auto* about = new AboutBox(displayTitle(), QString(), this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void TPlay2Form::exitClicked()
{
    if (lock_->isLocked())
        return;
    close();
}

void TPlay2Form::saveSnapshot()
{
    const QImage page = session_->composite();
    if (page.isNull())
        return;
    const QString proposed =
        QStringLiteral("快照") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
        QStringLiteral(".bmp");
    // Bitmaps and JPEG pictures, each saved in the format its name says.
    const QStringList filters = qtFileFilters(QStringLiteral("BMP|*.bmp|JPEG|*.jpg"));
    QString path =
        files_->saveFile(QCoreApplication::translate("TPlay2Form", "截屏快照"), proposed, filters);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    if (!jpeg && suffix != QLatin1String("bmp"))
        path += QStringLiteral(".bmp");
    page.convertToFormat(QImage::Format_RGB32).save(path, jpeg ? "JPG" : "BMP");
}

// Every section drawn complete, saved as 0.png, 1.png, ... (or .bmp) in
// section order.
void TPlay2Form::exportAllSections()
{
    if (exportJob_)
        return;
    const QString folder = files_->chooseFolder(
        QCoreApplication::translate("TPlay2Form", "请选择被导出图像存放的目录"));
    if (folder.isEmpty())
        return;
    // Drawn on a worker: the window goes on taking its commands meanwhile.
    runExport(
        [copies = sectionCopies(), folder, format = exportImageFormat(), version = fileVersion(),
         budget = session_->lessonBudget(), closing = closing_.get_token()](JobControl& control) {
            std::stop_source stop;
            const std::stop_callback byJob(control.stopToken(), [&stop] { stop.request_stop(); });
            const std::stop_callback byClosing(closing, [&stop] { stop.request_stop(); });
            PlaybackSession::writeImages(copies, folder, format, version, budget, stop.get_token());
        },
        [this] {
            if (closing_.stop_requested())
                return;
            prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "导出完成。"),
                                   MessageIcon::Information);
        });
}

} // namespace lsn::player
