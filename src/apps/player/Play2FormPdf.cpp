// The lesson as a PDF, and the format the sections are exported as pictures in.
#include "apps/player/ExportTarget.h"
#include "apps/player/FileFilter.h"
#include "apps/player/Play2Form.h"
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

void TPlay2Form::exportPdf()
{
    const int count = sectionCount();
    if (count <= 0)
        return;
    ExportTarget target(settings_.store(), kPdfFolderKey, QStringLiteral("pdf"));
    const QString proposal = target.proposal(lessonPath_, lessonTitle());
    const QString path =
        target.chosen(files_->saveFile(QCoreApplication::translate("TPlay2Form", "导出PDF"),
                                       proposal, qtFileFilters(QStringLiteral("PDF|*.pdf"))));
    if (path.isEmpty())
        return;
    QString name = QFileInfo(proposal).completeBaseName();
    // The sections are drawn without playing them, so nothing advances meanwhile.
    session_->stop();

    QProgressDialog progress(QCoreApplication::translate("TPlay2Form", "正在导出PDF..."),
                             QCoreApplication::translate("TPlay2Form", "取消"), 0, count, this);
    progress.setWindowTitle(displayTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    PdfExportOptions options;
    options.metadata.title = name;
    options.metadata.creator = applicationTitle();
    options.fileVersion = fileVersion();
    options.stop = closing_.get_token();
    // The notes open show over their sections, as in the window.
    options.finish = [this, stop = options.stop](int pageIndex, PageSurface& surface,
                                                 const PageLayers& layers) {
        if (const TOnlineNotesV2* notes = sectionNotes(pageIndex)) {
            NotePlayer::Options play;
            play.stop = stop;
            play.pageIndex = pageIndex;
            layPageNotes(surface, layers, *notes, play);
        }
    };
    // The sections' drawing is held to what they store, as `lsn export-pdf` holds it.
    std::vector<std::shared_ptr<TStreamZLibListV3>> sections;
    for (int n = 0; n < count; ++n)
        sections.push_back(session_->section(n));
    LessonBudget budget = LessonBudget::ofPages(sections);
    options.lessonBudget = &budget;
    options.progress = [&](int written, int total) {
        progress.setLabelText(
            QCoreApplication::translate("TPlay2Form", "正在导出PDF：第 %1 节，共 %2 节")
                .arg(written)
                .arg(total));
        progress.setValue(written);
        return !progress.wasCanceled();
    };
    const auto section = [this](int n) {
        PdfSection source;
        source.pageIndex = n;
        source.page = session_->decodedSection(n);
        if (!source.page)
            source.error = QCoreApplication::translate("TPlay2Form", "第 %1 节无法读取").arg(n + 1);
        return source;
    };
    PdfExportResult result;
    {
        BusyIndicator::Scope busy(busy_);
        result = lsn::exportPdf(path, count, section, options);
    }
    progress.reset();
    updateActions();
    if (result.cancelled)
        return;
    if (!result.ok) {
        prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "导出PDF失败：") +
                                   result.error,
                               MessageIcon::Warning);
        return;
    }
    prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "导出完成。"),
                           MessageIcon::Information);
}

} // namespace lsn::player
