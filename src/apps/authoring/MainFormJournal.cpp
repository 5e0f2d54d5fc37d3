// The recording journal: from the first second of a recording until the
// lesson is saved, the page's new records and voice go to a journal file,
// so a crash or a killed process loses at most the last second.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/JournalRestore.h"
#include "core/record/PacketHookCapture.h"
#include "os/UserFolders.h"

#include <QCoreApplication>
#include <QLabel>
#include <QtDebug>

namespace lsn::authoring {

QString TmainForm::journalFolder() const
{
    return env_.journalFolder.isEmpty() ? stateDirectory() : env_.journalFolder;
}

// Each voice packet is journalled as soon as the canvas holds it; the
// recording timer's second and the stop journal the records in between.
void TmainForm::createJournal()
{
    journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    journalledCapture_ = std::make_unique<PacketHookCapture>(*capture_, [this] { journalSync(); });
}

void TmainForm::journalRecordingChanged(bool recording)
{
    if (!recording) {
        journalSync();
        return;
    }
    journalPage();
}

// The canvas's page gets its journal (made on the first call) and is
// journalled as it stands. Every journal made is remembered for the lesson,
// whatever becomes of the object that wrote it.
void TmainForm::journalPage()
{
    const bool made = journal_->recordingStarted(canvas(), files_.fileName());
    if (const RecordingJournal* written = journal_->journal())
        lessonJournals_.insert(written->path());
    if (!made)
        qWarning().noquote() << "recording journal:" << journal_->errorString();
}

void TmainForm::journalSync()
{
    if (!journal_->sync(canvas()))
        qWarning().noquote() << "recording journal:" << journal_->errorString();
}

void TmainForm::journalSaved()
{
    journal_->saved();
    for (auto& [number, journal] : pageJournals_)
        journal->saved();
    // The saved file holds every page of the lesson: no journal made for
    // one of them has anything left to keep.
    for (const QString& path : lessonJournals_)
        JournalRestore::discardJournal(path);
    lessonJournals_.clear();
    if (!restoredJournal_.isEmpty() && JournalRestore::discardJournal(restoredJournal_))
        restoredJournal_.clear();
}

bool TmainForm::offerJournalRestore()
{
    JournalRestore restore(journalFolder(), *prompter_);
    std::optional<RestoredRecording> restored = restore.offer();
    if (!restored)
        return false;
    session_->stop();
    // The restored page is a lesson of its own until it is saved: its
    // courseware may have other pages that this journal does not hold.
    // The journal of whatever was shown before stays on disk.
    journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    pageJournals_.clear();
    restoredJournal_ = restored->journalPath;
    canvasProperty_.size = restored->header.pageSize;
    canvasProperty_.colorIndex = restored->header.colorIndex;
    files_.reset();
    adoptPages({restored->page});
    canvas().tools().toolCode = ToolCode::DefaultMouse;
    showPage();
    // Nothing of it is in a file yet.
    editsSettled();
    unsavedBeyondHistory_ = true;
    refreshModified();
    qobject_cast<QLabel*>(statusPanels_[0])
        ->setText(QCoreApplication::translate("MainForm", "状态：恢复完毕"));
    return true;
}

} // namespace lsn::authoring
