#include "apps/player/Play2Form.h"
#include "media/video/LessonVideo.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

namespace lsn::player {

namespace {

// A section for the export thread: its own page made from the packed bytes,
// so that nothing the playback reads (or expands in place) is shared. A page
// made in memory has no packed bytes and is taken as it is.
std::shared_ptr<TStreamZLibListV3> exportCopy(const std::shared_ptr<TStreamZLibListV3>& page)
{
    // A null page passes through too, and the loader in exportVideo later reports it as
    // unreadable.
    if (!page || page->PageBlob.size() == 0)
        return page;
    auto copy = std::make_shared<TStreamZLibListV3>();
    copy->Entry = page->Entry;
    copy->PageBlob = page->PageBlob;
    return copy;
}

} // namespace

void TPlay2Form::createVideoExport(QMenu* file)
{
    actExportVideo_ = makeAction(QStringLiteral("actExportVideo"), QStringLiteral("导出视频..."),
                                 [this] { exportVideo(); });
    file->addAction(actExportVideo_);
    // The state is worked out each time the menu opens; exportVideo tests the same conditions
    // again for itself.
    connect(file, &QMenu::aboutToShow, this, [this] {
        actExportVideo_->setEnabled(mode_ == PlayMode::Courseware && sectionCount() > 0 &&
                                    !exportingVideo_);
    });
}

// The export runs on its own thread over copies of the sections while the
// window shows its progress; the playback goes on undisturbed.
void TPlay2Form::exportVideo()
{
    if (mode_ != PlayMode::Courseware || sectionCount() == 0 || exportingVideo_)
        return;
    const int current = std::max(0, currentSection());
    const bool whole = sectionCount() == 1 ||
                       prompter_->askYesNo(QStringLiteral("导出整个课件（全部 %1 个小节）吗？\n"
                                                          "选择“否”只导出当前小节。")
                                               .arg(sectionCount()),
                                           QStringLiteral("导出视频"));
    QString name = titlePanel_->text().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("课件");
    if (!whole)
        name += QStringLiteral(" 第%1节").arg(current + 1);
    QString path = files_->saveFile(QStringLiteral("导出视频"), name + QStringLiteral(".mp4"),
                                    {QStringLiteral("MP4 视频 (*.mp4)")});
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mp4");

    QList<int> pages;
    std::vector<std::shared_ptr<TStreamZLibListV3>> copies(static_cast<size_t>(sectionCount()));
    for (int i = whole ? 0 : current; i < (whole ? sectionCount() : current + 1); ++i) {
        pages.append(i);
        copies[size_t(i)] = exportCopy(session_->section(i));
    }
    LessonVideoOptions options;
    options.fileVersion = fileVersion();
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    options.progress = [&](double done, qint64) {
        permille = int(done * 1000);
        return !cancel;
    };
    LessonPageLoader load = [&](int index, QString& error) -> std::shared_ptr<TStreamZLibListV3> {
        auto page = copies[size_t(index)];
        copies[size_t(index)].reset(); // one section in memory at a time
        if (!page) {
            error = QStringLiteral("第%1节无法读取").arg(index + 1);
            return nullptr;
        }
        if (!PageSource::decode(*page)) {
            error =
                QStringLiteral("第%1节已损坏：%2").arg(index + 1).arg(page->parseError().message);
            return nullptr;
        }
        return page;
    };

    exportingVideo_ = true;
    QProgressDialog progress(QStringLiteral("正在导出视频..."), QStringLiteral("取消"), 0, 1000,
                             this);
    progress.setObjectName(QStringLiteral("videoExportProgress"));
    progress.setWindowTitle(QStringLiteral("导出视频"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, this, [&] { cancel = true; });

    LessonVideoResult result;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = exportLessonVideo(pages, load, path, options);
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (progress.wasCanceled())
            cancel = true;
        else
            progress.setValue(permille);
    });
    poll.start(100);
    if (!done)
        loop.exec();
    worker.join();
    poll.stop();
    progress.close();
    exportingVideo_ = false;

    if (result.ok)
        prompter_->showMessage(QStringLiteral("视频已导出：%1").arg(path),
                               MessageIcon::Information);
    else if (result.cancelled)
        prompter_->showMessage(QStringLiteral("已取消导出视频。"), MessageIcon::Information);
    else
        prompter_->showMessage(QStringLiteral("视频导出失败：%1").arg(result.error),
                               MessageIcon::Warning);
}

} // namespace lsn::player
