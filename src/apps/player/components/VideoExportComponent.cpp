#include "apps/player/components/VideoExportComponent.h"

#include "apps/player/ExportTarget.h"
#include "apps/player/FileChooser.h"
#include "apps/player/PlayerSettings.h"
#include "apps/player/components/PlayerHost.h"
#include "core/format/StreamZLibListV3.h"
#include "core/jobs/BackgroundJob.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NotesList.h"
#include "core/playback/PlaybackSession.h"
#include "core/prompt/Prompter.h"
#include "core/render/LessonBudget.h"
#include "media/video/LessonVideo.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace lsn::player {

namespace {

// A section for the export thread: its own page made from the packed bytes,
// so that nothing the playback reads (or expands in place) is shared. A page
// made in memory has no packed bytes and is taken as it is.
std::shared_ptr<TStreamZLibListV3> exportCopy(const std::shared_ptr<TStreamZLibListV3>& page)
{
    if (!page || page->PageBlob.size() == 0)
        return page;
    auto copy = std::make_shared<TStreamZLibListV3>();
    copy->Entry = page->Entry;
    copy->PageBlob = page->PageBlob;
    return copy;
}

constexpr qint64 kProgressSteps = 1000;

const QString kFolderKey = QStringLiteral("Play2ExportVideoFolder");

} // namespace

// What one export works on and ends with: the worker has it alone until the
// job's `finished`, then the window reads the result.
struct VideoExportComponent::Export
{
    QList<int> pages;
    std::vector<std::shared_ptr<TStreamZLibListV3>> copies;
    std::vector<std::optional<TOnlineNotesV2>> notes; // the student's, by section
    QString path;
    LessonBudget budget{0};
    LessonVideoOptions options;
    LessonVideoResult result;
};

VideoExportComponent::VideoExportComponent(PlayerHost& host, QObject* parent)
    : QObject(parent), host_(host)
{}

VideoExportComponent::~VideoExportComponent()
{
    abandon();
}

void VideoExportComponent::addTo(QMenu* file)
{
    actExportVideo_ =
        makePlayerAction(this, QStringLiteral("actExportVideo"),
                         QCoreApplication::translate("VideoExportComponent", "导出视频..."),
                         [this] { exportVideo(); });
    file->addAction(actExportVideo_);
    connect(file, &QMenu::aboutToShow, this, [this] {
        actExportVideo_->setEnabled(host_.playMode() == PlayMode::Courseware &&
                                    host_.session().sectionCount() > 0 && !isExporting());
    });
}

bool VideoExportComponent::isExporting() const
{
    return job_ != nullptr;
}

// The export runs in a job over copies of the sections while the window
// shows its progress; the playback goes on undisturbed.
void VideoExportComponent::exportVideo()
{
    PlaybackSession& session = host_.session();
    const int sectionCount = session.sectionCount();
    if (host_.playMode() != PlayMode::Courseware || sectionCount == 0 || isExporting())
        return;
    const int current = std::max(0, host_.currentSection());
    const bool whole =
        sectionCount == 1 ||
        host_.prompter().askYesNo(QCoreApplication::translate("VideoExportComponent",
                                                              "导出整个课件（全部 %1 个小节）吗？\n"
                                                              "选择“否”只导出当前小节。")
                                      .arg(sectionCount),
                                  QCoreApplication::translate("VideoExportComponent", "导出视频"));
    ExportTarget target(host_.settings().store(), kFolderKey, QStringLiteral("mp4"));
    const QString proposal =
        target.proposal(host_.lessonPath(), host_.lessonTitle(),
                        whole ? QString() : QStringLiteral(" 第%1节").arg(current + 1));
    const QString path = target.chosen(host_.files().saveFile(
        QCoreApplication::translate("VideoExportComponent", "导出视频"), proposal,
        {QCoreApplication::translate("VideoExportComponent", "MP4 视频 (*.mp4)")}));
    if (path.isEmpty())
        return;

    // Kept by the job's work until it has finished, then read for the result.
    auto work = std::make_shared<Export>();
    work->path = path;
    work->copies.resize(static_cast<size_t>(sectionCount));
    work->notes.resize(static_cast<size_t>(sectionCount));
    for (int i = whole ? 0 : current; i < (whole ? sectionCount : current + 1); ++i) {
        work->pages.append(i);
        work->copies[size_t(i)] = exportCopy(session.section(i));
        // The notes as they are now: the student may go on writing meanwhile.
        if (const TOnlineNotesV2* notes = host_.sectionNotes(i))
            work->notes[size_t(i)] = *notes;
    }
    work->options.fileVersion = session.fileVersion();
    // The sections' drawing is held to what they store, as `lsn export-video` holds it.
    work->budget = LessonBudget::ofPages(work->copies);
    work->options.lessonBudget = &work->budget;
    // Runs on the worker; the copies it takes from belong to `work`.
    LessonPageLoader load =
        [&copies = work->copies](int index, QString& error) -> std::shared_ptr<TStreamZLibListV3> {
        auto page = copies[size_t(index)];
        copies[size_t(index)].reset(); // one section in memory at a time
        if (!page) {
            error = QCoreApplication::translate("VideoExportComponent", "第%1节无法读取")
                        .arg(index + 1);
            return nullptr;
        }
        if (!PageSource::decode(*page)) {
            error = QCoreApplication::translate("VideoExportComponent", "第%1节已损坏：%2")
                        .arg(index + 1)
                        .arg(page->parseError().message);
            return nullptr;
        }
        return page;
    };

    job_ = new BackgroundJob(
        [work, load](JobControl& control) {
            LessonVideoOptions options = work->options;
            options.stop = control.stopToken();
            options.finish = [&work = *work, stop = options.stop](int page, PageSurface& surface,
                                                                  const PageLayers& layers) {
                if (const auto& notes = work.notes[size_t(page)]) {
                    NotePlayer::Options play;
                    play.stop = stop;
                    play.pageIndex = page;
                    layPageNotes(surface, layers, *notes, play);
                }
            };
            options.progress = [&control](double done, qint64) {
                control.progress(qint64(done * kProgressSteps), kProgressSteps);
                return !control.cancelled();
            };
            work->result = exportLessonVideo(work->pages, load, work->path, options);
        },
        this);

    auto* progress =
        new QProgressDialog(QCoreApplication::translate("VideoExportComponent", "正在导出视频..."),
                            QCoreApplication::translate("VideoExportComponent", "取消"), 0,
                            int(kProgressSteps), &host_.mainWindow());
    progress_ = progress;
    progress->setObjectName(QStringLiteral("videoExportProgress"));
    progress->setWindowTitle(QCoreApplication::translate("VideoExportComponent", "导出视频"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setValue(0);
    connect(progress, &QProgressDialog::canceled, job_, &BackgroundJob::cancel);
    connect(job_, &BackgroundJob::progressed, progress,
            [progress](qint64 done, qint64) { progress->setValue(int(done)); });
    connect(job_, &BackgroundJob::finished, this, [this, work] {
        job_->deleteLater();
        job_ = nullptr;
        if (progress_)
            progress_->close();
        const LessonVideoResult& result = work->result;
        if (result.ok)
            host_.prompter().showMessage(
                QCoreApplication::translate("VideoExportComponent", "视频已导出：%1")
                    .arg(work->path),
                MessageIcon::Information);
        else if (result.cancelled)
            host_.prompter().showMessage(
                QCoreApplication::translate("VideoExportComponent", "已取消导出视频。"),
                MessageIcon::Information);
        else
            host_.prompter().showMessage(
                QCoreApplication::translate("VideoExportComponent", "视频导出失败：%1")
                    .arg(result.error),
                MessageIcon::Warning);
    });
    job_->start();
}

void VideoExportComponent::abandon()
{
    if (!job_)
        return;
    // Deleting the job cancels it and waits for the worker, which removes
    // what it had begun to write; its `finished` never comes.
    delete std::exchange(job_, nullptr);
    if (progress_)
        progress_->close();
}

} // namespace lsn::player
