// Opening and saving the courseware.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/publish/BusyWork.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/StreamZLibListV3.h"
#include "ui/BusyIndicator.h"
#include "ui/EditorDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

namespace lsn::authoring {

void TmainForm::startupOpen(const QString& path)
{
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        openCourseware(path);
        return;
    }
    // A name that does not exist yet is where the new lesson will be saved.
    files_.adoptFileName(QFileInfo(path).absoluteFilePath());
    showFileName();
    showTitle();
}

void TmainForm::openClicked()
{
    const QString path = dialogs_->openFile(DocumentFiles::openFilter());
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() ||
        info.suffix().compare(QLatin1String("lsn"), Qt::CaseInsensitive) != 0)
        return;
    if (!settleUnsavedWork())
        return;
    openCourseware(path);
}

bool TmainForm::openCourseware(const QString& path)
{
    // The busy indicator turns and the progress panel counts the pages read.
    BusyWork work(busy_, progressPanel(), DocumentFiles::pagesInFile(path));
    files_.pageProgress = [&work](int done, int) { work.setDone(done); };
    auto pages = files_.open(path);
    files_.pageProgress = nullptr;
    if (pages.empty())
        return false; // refused and said so; the open document stays as it was
    // New journals for the opened pages; the last ones stay on disk until
    // their own pages are saved.
    adoptPages(pages);
    canvas().tools().toolCode = ToolCode::DefaultMouse;
    showPage();
    editsSettled();
    qobject_cast<QLabel*>(statusPanels_[0])
        ->setText(QCoreApplication::translate("MainForm", "状态：打开完毕."));
    return true;
}

bool TmainForm::saveCourseware()
{
    if (files_.fileName().isEmpty())
        return saveCoursewareAs();
    return saveTo(files_.fileName());
}

bool TmainForm::saveCoursewareAs()
{
    const QString path = dialogs_
                             ->saveFile(files_.proposedSavePath(QDateTime::currentDateTime()),
                                        DocumentFiles::saveFilter())
                             .trimmed();
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

// A running recording stops around the save and goes on afterwards, so
// the file holds whole seconds.
bool TmainForm::saveTo(const QString& path)
{
    const bool wasRecording = session_->isRecording();
    if (wasRecording)
        session_->stop();
    canvas().commitPendingEdits();
    view_->refresh();
    QAction* save = action(QStringLiteral("actSave"));
    save->setEnabled(false);
    bool saved = false;
    {
        pageCommands_->storeCurrentPage();
        const auto pages = document_->containers();
        BusyWork work(busy_, progressPanel(), static_cast<int>(pages.size()));
        files_.pageProgress = [&work](int done, int) { work.setDone(done); };
        saved = files_.save(path, pages, canvasProperty_);
        files_.pageProgress = nullptr;
    }
    save->setEnabled(true);
    showFileName();
    if (saved) {
        journalSaved();
        editsSettled(true);
    }
    if (wasRecording)
        session_->start();
    updateActions();
    return saved;
}

} // namespace lsn::authoring
