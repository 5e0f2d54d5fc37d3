// Opening and saving the courseware.
#include "apps/authoring/EditorDialogs.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/PageSaveSteps.h"
#include "core/format/StreamZLibListV3.h"
#include "ui/BusyIndicator.h"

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
}

void TmainForm::openClicked()
{
    const QString path = dialogs_->openFile(DocumentFiles::openFilter());
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() ||
        info.suffix().compare(QLatin1String("lsn"), Qt::CaseInsensitive) != 0)
        return;
    openCourseware(path);
}

bool TmainForm::openCourseware(const QString& path)
{
    auto pages = files_.open(path);
    if (pages.empty())
        return false; // refused and said so; the open document stays as it was
    session_->stop();
    // A new journal for the opened page; the last one stays on disk until
    // its own page is saved.
    journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    // The window edits the first page; the others are kept as they were read
    // and written back with it.
    pages_ = std::move(pages);
    canvas().loadPage(pages_.front());
    if (objectWindows_)
        objectWindows_->restore(*pages_.front(), 0);
    canvas().tools().toolCode = ToolCode::DefaultMouse;
    showPage();
    qobject_cast<QLabel*>(statusPanels_[0])->setText(QStringLiteral("状态：打开完毕."));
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
                             ->saveFile(DocumentFiles::proposedName(QDateTime::currentDateTime()),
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
    canvas().prepareForStore();
    view_->refresh();
    QAction* save = action(QStringLiteral("actSave"));
    save->setEnabled(false);
    bool saved = false;
    {
        const BusyIndicator::Scope busy(busy_);
        SetPageDuration(*canvas().page(), canvas().pageTimeMs() / 1000);
        if (objectWindows_)
            objectWindows_->storeObjectLists(*canvas().page());
        saved = files_.save(path, pages_, canvasProperty_);
    }
    save->setEnabled(true);
    showFileName();
    if (saved)
        journalSaved();
    if (wasRecording)
        session_->start();
    updateActions();
    return saved;
}

} // namespace lsn::authoring
