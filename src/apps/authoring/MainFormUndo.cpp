// Undo and redo in the editor: the history of the lesson's states, the two
// commands, and what follows a state put back (the page on the canvas, its
// objects, its journal, the modified mark).
#include "apps/authoring/EditHistory.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/PageSaveSteps.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

namespace lsn::authoring {

void TmainForm::createHistory()
{
    EditHistory::Hooks hooks;
    hooks.capture = [this] { return lessonState(); };
    hooks.restore = [this](const LessonState& state) { restoreLessonState(state); };
    history_ = std::make_unique<EditHistory>(std::move(hooks));
    connect(history_.get(), &EditHistory::restored, this, &TmainForm::historyRestored);
    connect(history_.get(), &EditHistory::cleanChanged, this, &TmainForm::refreshModified);
    QUndoStack& stack = history_->stack();
    connect(&stack, &QUndoStack::canUndoChanged, this, &TmainForm::updateUndoActions);
    connect(&stack, &QUndoStack::canRedoChanged, this, &TmainForm::updateUndoActions);
    connect(session_.get(), &RecordingSession::recordingChanged, this,
            &TmainForm::historyRecordingChanged);

    QAction* undoItem =
        makeAction(QStringLiteral("actUndo"), QCoreApplication::translate("MainForm", "撤销"),
                   [this] { undo(); });
    undoItem->setShortcut(QKeySequence::Undo);
    QAction* redoItem =
        makeAction(QStringLiteral("actRedo"), QCoreApplication::translate("MainForm", "重做"),
                   [this] { redo(); });
    redoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    updateUndoActions();

    // A page command changes the list in steps (a page added, then shown):
    // the history compares once the command is done.
    pagesCheck_ = new QTimer(this);
    pagesCheck_->setSingleShot(true);
    pagesCheck_->setInterval(0);
    connect(pagesCheck_, &QTimer::timeout, this, &TmainForm::checkEdits);
    connect(document_.get(), &LessonDocument::pagesChanged, pagesCheck_,
            qOverload<>(&QTimer::start));
}

void TmainForm::undo()
{
    // Nothing is taken back from under a gesture still being drawn.
    if (session_->isRecording() || canvas().gesture().mouseDown)
        return;
    // A text box or a floating region still open is part of the edit.
    canvas().commitPendingEdits();
    history_->undo();
}

void TmainForm::redo()
{
    if (session_->isRecording() || canvas().gesture().mouseDown)
        return;
    canvas().commitPendingEdits();
    history_->redo();
}

// The pages as the document holds them, and the canvas's page as it would
// be stored: its objects' lists written, and on a page never recorded the
// places of its pictures announced (they are not records until then).
LessonState TmainForm::lessonState()
{
    LessonState state;
    state.entries = document_->entryList();
    state.pageCounter = document_->pageCounter();
    state.current = document_->current();
    DrawCanvas& c = canvas();
    if (!document_->contains(state.current) || !c.page() ||
        c.page() != document_->entry(state.current).page)
        return state;
    TStreamZLibListV3& page = *c.page();
    if (PageObjectWindows* objects = objectWindows())
        objects->storeObjectLists(page);
    // A page still being drawn keeps the length it was opened with.
    if (!c.isDrawingPage())
        SetPageDuration(page, c.pageTimeMs() / 1000);
    MemoryStream& events = c.eventStream();
    const MemoryStream live = events;
    c.prepareForStore();
    state.content = PageContent::of(page);
    events = live;
    events.setPosition(events.size());
    return state;
}

void TmainForm::restoreLessonState(const LessonState& state)
{
    session_->stop();
    // The journal of the page shown waits with it, as when another page
    // is chosen; the restored page takes its own back below.
    const int from = document_->current();
    if (document_->contains(from)) {
        pageJournals_[document_->entry(from).number] = std::move(journal_);
        journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    }
    document_->restoreEntries(state.entries, state.pageCounter, -1);
    // A page the state does not hold keeps no journal: it could be offered
    // after a crash although it is no part of the lesson.
    for (auto it = pageJournals_.begin(); it != pageJournals_.end();) {
        const bool held = std::any_of(state.entries.begin(), state.entries.end(),
                                      [&](const PageEntry& e) { return e.number == it->first; });
        if (held) {
            ++it;
            continue;
        }
        if (it->second)
            it->second->saved();
        it = pageJournals_.erase(it);
    }
    if (!document_->contains(state.current))
        return;
    if (state.content)
        state.content->restoreInto(*document_->entry(state.current).page);
    pageCommands_->showRestored(state.current);
}

// The page on the canvas changed under its journal: the journal is written
// again as the page stands, or goes when the lesson is back to its file.
void TmainForm::historyRestored()
{
    if (history_->isClean() && !unsavedBeyondHistory_) {
        journal_->saved();
        journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    } else {
        journalPage();
    }
    refreshModified();
    updateActions();
}

// A recording's records are timed against its voice: nothing before it is
// taken back once it began, and nothing is undone while it runs.
void TmainForm::historyRecordingChanged(bool recording)
{
    if (recording) {
        if (!history_->isClean())
            unsavedBeyondHistory_ = true;
        history_->forget();
    }
    history_->setSuspended(recording);
    updateUndoActions();
}

void TmainForm::updateUndoActions()
{
    if (!history_)
        return;
    const bool recording = session_->isRecording();
    action(QStringLiteral("actUndo"))->setEnabled(!recording && history_->canUndo());
    action(QStringLiteral("actRedo"))->setEnabled(!recording && history_->canRedo());
}

} // namespace lsn::authoring
