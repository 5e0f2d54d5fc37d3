// The lesson as a PDF, and the format the sections are exported as pictures in.
#include "apps/player/ExportTarget.h"
#include "apps/player/FileFilter.h"
#include "apps/player/Play2Form.h"
#include "core/jobs/BackgroundJob.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NotesList.h"
#include "core/render/LessonBudget.h"
#include "core/render/PdfExport.h"
#include "ui/BusyIndicator.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <memory>
#include <optional>

namespace lsn::player {

namespace {

const QString kImageFormatKey = QStringLiteral("Play2ExportImageFormat");
const QString kPdfFolderKey = QStringLiteral("Play2ExportPdfFolder");

} // namespace

QByteArray TPlay2Form::exportImageFormat()
{
    // PNG unless BMP was chosen: smaller files every program shows.
    return settings_.store().value(kImageFormatKey) == QLatin1String("bmp") ? "bmp" : "png";
}

void TPlay2Form::setExportImageFormat(const QByteArray& format)
{
    // Stored in lower case because exportImageFormat compares with "bmp" exactly; a stored "BMP"
    // would read back as png.
    settings_.store().setValue(kImageFormatKey, QString::fromLatin1(format).toLower());
    for (QAction* item : imageFormatItems_->actions())
        item->setChecked(item->data().toByteArray() == exportImageFormat());
}

void TPlay2Form::createExportMenu(QMenu* file)
{
    actExportPdf_ = makeAction(QStringLiteral("actExportPdf"),
                               QCoreApplication::translate("TPlay2Form", "导出PDF..."),
                               [this] { exportPdf(); });
    actExportPdf_->setEnabled(actExport_->isEnabled());
    // Whenever the pictures can be exported, so can the PDF.
    connect(actExport_, &QAction::enabledChanged, actExportPdf_, &QAction::setEnabled);
    file->addAction(actExportPdf_);

    QMenu* formats = file->addMenu(QCoreApplication::translate("TPlay2Form", "图像格式"));
    formats->setObjectName(QStringLiteral("menuImageFormat"));
    imageFormatItems_ = new QActionGroup(this);
    for (const char* format : {"png", "bmp"}) {
        QAction* item = formats->addAction(QString::fromLatin1(format).toUpper());
        item->setObjectName(QStringLiteral("actImageFormat_") + QLatin1String(format));
        item->setCheckable(true);
        item->setData(QByteArray(format));
        item->setChecked(exportImageFormat() == format);
        imageFormatItems_->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, format] { setExportImageFormat(QByteArray(format)); });
    }
}

std::vector<SectionCopy> TPlay2Form::sectionCopies()
{
    // The sections are drawn without playing them, so nothing advances
    // meanwhile; the stopped thread no longer reads what is copied here.
    session_->stop();
    std::vector<SectionCopy> copies;
    for (int i = 0; i < sectionCount(); ++i)
        copies.push_back(session_->sectionCopy(i));
    return copies;
}

void TPlay2Form::runExport(std::function<void(JobControl&)> work, std::function<void()> finished)
{
    // Ends with the job's end, or with the job when the window goes first.
    auto busy = std::make_shared<std::optional<BusyIndicator::Scope>>();
    busy->emplace(busy_);
    exportJob_ = new BackgroundJob(std::move(work), this);
    connect(exportJob_, &BackgroundJob::finished, this, [this, busy, finished] {
        busy->reset();
        exportJob_->deleteLater();
        exportJob_ = nullptr;
        updateActions();
        finished();
    });
    exportJob_->start();
}

void TPlay2Form::exportPdf()
{
    const int count = sectionCount();
    if (count <= 0 || exportJob_)
        return;
    ExportTarget target(settings_.store(), kPdfFolderKey, QStringLiteral("pdf"));
    const QString proposal = target.proposal(lessonPath_, lessonTitle());
    const QString path =
        target.chosen(files_->saveFile(QCoreApplication::translate("TPlay2Form", "导出PDF"),
                                       proposal, qtFileFilters(QStringLiteral("PDF|*.pdf"))));
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(proposal).completeBaseName();
    const std::vector<SectionCopy> copies = sectionCopies();
    // The notes as they are now, for the worker: the student may go on
    // writing meanwhile.
    std::vector<std::optional<TOnlineNotesV2>> notes(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
        if (const TOnlineNotesV2* entry = sectionNotes(n))
            notes[static_cast<size_t>(n)] = *entry;

    // Not modal: the window goes on taking its commands, the quit among them.
    auto* progress =
        new QProgressDialog(QCoreApplication::translate("TPlay2Form", "正在导出PDF..."),
                            QCoreApplication::translate("TPlay2Form", "取消"), 0, count, this);
    progress->setWindowTitle(displayTitle());
    progress->setMinimumDuration(500);
    PdfExportOptions options;
    options.metadata.title = name;
    options.metadata.creator = applicationTitle();
    options.fileVersion = fileVersion();
    auto result = std::make_shared<PdfExportResult>();
    // The pages are drawn on a worker: the window goes on taking its
    // commands (a quit among them, which stops the drawing mid-page).
    runExport(
        [path, count, copies, notes = std::move(notes), options, result,
         budget = session_->lessonBudget(),
         unreadable = QCoreApplication::translate("TPlay2Form", "第 %1 节无法读取"),
         closing = closing_.get_token()](JobControl& control) mutable {
            std::stop_source stop;
            const std::stop_callback byJob(control.stopToken(), [&stop] { stop.request_stop(); });
            const std::stop_callback byClosing(closing, [&stop] { stop.request_stop(); });
            options.stop = stop.get_token();
            // The notes open show over their sections, as in the window.
            options.finish = [&notes, stop = options.stop](int pageIndex, PageSurface& surface,
                                                           const PageLayers& layers) {
                if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= notes.size())
                    return;
                if (const auto& entry = notes[static_cast<size_t>(pageIndex)]) {
                    NotePlayer::Options play;
                    play.stop = stop;
                    play.pageIndex = pageIndex;
                    layPageNotes(surface, layers, *entry, play);
                }
            };
            // The sections' drawing is held to what they store, as `lsn export-pdf` holds it.
            options.lessonBudget = &budget;
            options.progress = [&control](int written, int total) {
                control.progress(written, total);
                return !control.cancelled();
            };
            const auto section = [&copies, &unreadable](int n) {
                PdfSection source;
                source.pageIndex = n;
                source.page = copies[static_cast<size_t>(n)].decode();
                if (!source.page)
                    source.error = unreadable.arg(n + 1);
                return source;
            };
            *result = lsn::exportPdf(path, count, section, options);
        },
        [this, progress, result] {
            progress->deleteLater();
            if (result->cancelled)
                return;
            if (!result->ok) {
                prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "导出PDF失败：") +
                                           result->error,
                                       MessageIcon::Warning);
                return;
            }
            prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "导出完成。"),
                                   MessageIcon::Information);
        });
    connect(exportJob_, &BackgroundJob::progressed, progress,
            [progress,
             label = QCoreApplication::translate("TPlay2Form", "正在导出PDF：第 %1 节，共 %2 节")](
                qint64 done, qint64 total) {
                progress->setLabelText(label.arg(done).arg(total));
                progress->setValue(static_cast<int>(done));
            });
    connect(progress, &QProgressDialog::canceled, exportJob_, &BackgroundJob::cancel);
}

} // namespace lsn::player
