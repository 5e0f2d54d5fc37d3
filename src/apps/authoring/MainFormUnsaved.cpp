// Unsaved work: what the lesson holds that its file does not, the modified
// mark in the title, the question before the lesson goes, and the journal
// of edits made while no recording runs (a crash loses at most a second of
// them, as it does of a recording).
#include "apps/authoring/EditHistory.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/MemoryStream.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstring>

namespace lsn::authoring {

namespace {

QByteArray copyOf(const PageStreamPtr& stream)
{
    return stream ? QByteArray(stream->data(), stream->size()) : QByteArray();
}

bool sameBytes(const PageStreamPtr& stream, const QByteArray& bytes)
{
    const qint64 size = stream ? stream->size() : 0;
    return size == bytes.size() &&
           (size == 0 || std::memcmp(stream->data(), bytes.constData(), size_t(size)) == 0);
}

} // namespace

QString TmainForm::saveChangesQuestion()
{
    return QCoreApplication::translate("MainForm", "课件已修改，是否保存？");
}

void TmainForm::watchEdits()
{
    // Once a second, like the recording's own journal: edits made with
    // the keyboard or by a window over the page show up here too.
    editTimer_ = new QTimer(this);
    editTimer_->setInterval(1000);
    connect(editTimer_, &QTimer::timeout, this, &TmainForm::checkEdits);
    editTimer_->start();
    // A gesture that ended is journalled at once.
    connect(view_, &CanvasView::toolMayHaveChanged, this, &TmainForm::checkEdits);
    connect(session_.get(), &RecordingSession::recordingChanged, this, &TmainForm::checkEdits);
}

// The canvas's page as it stands is what the file holds of it.
void TmainForm::takePageBaseline()
{
    if (!canvas().page())
        return;
    const TStreamZLibListV3& page = *canvas().page();
    baseline_.events = copyOf(page.EventStream);
    baseline_.audio = copyOf(page.AudioStream);
    baseline_.background = copyOf(page.BackgroundStream);
    baseline_.size = QSize(page.Entry.width(), page.Entry.height());
    baseline_.colorIndex = page.Entry.colorIndex();
}

bool TmainForm::pageEdited() const
{
    const auto& page = session_->canvas().page();
    if (!page)
        return false;
    return !sameBytes(page->EventStream, baseline_.events) ||
           !sameBytes(page->AudioStream, baseline_.audio) ||
           !sameBytes(page->BackgroundStream, baseline_.background) ||
           QSize(page->Entry.width(), page->Entry.height()) != baseline_.size ||
           page->Entry.colorIndex() != baseline_.colorIndex;
}

// A page edited without a recording gets the journal a recording would
// have made; from then on it is journalled like one. An edit becomes a step
// of the undo history; a recording's cannot be taken back and keeps the
// lesson modified until it is saved.
void TmainForm::checkEdits()
{
    if (!journal_ || !session_->canvas().page() || history_->isRestoring())
        return;
    // A gesture is one step, compared once it ends.
    if (!canvas().gesture().mouseDown)
        history_->check();
    const bool edited = pageEdited();
    if (edited && session_->isRecording())
        unsavedBeyondHistory_ = true;
    refreshModified();
    if (session_->isRecording())
        return;
    if (!modified_) {
        // Undone back to what the file holds: nothing to bring back.
        if (journal_->isOpen()) {
            journal_->saved();
            journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
        }
        return;
    }
    if (!edited && !journal_->isOpen())
        return;
    journalPage();
}

bool TmainForm::isModified()
{
    checkEdits();
    return modified_;
}

void TmainForm::refreshModified()
{
    setModified(unsavedBeyondHistory_ || (history_ && !history_->isClean()));
}

void TmainForm::setModified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    showTitle();
}

// Nothing unsaved: the lesson was just saved, opened or made new.
void TmainForm::editsSettled(bool keepHistory)
{
    takePageBaseline();
    unsavedBeyondHistory_ = false;
    if (keepHistory)
        history_->markClean();
    else
        history_->forget();
    modified_ = false;
    showTitle();
}

// "lesson.lsn* — <program title>", as desktop editors show it; a lesson
// never saved and untouched shows the program's title alone.
void TmainForm::showTitle()
{
    const QString program = authoring::windowTitle(env_.version);
    const QString path = files_.fileName();
    if (path.isEmpty() && !modified_) {
        setWindowTitle(program);
        return;
    }
    const QString name = path.isEmpty() ? QCoreApplication::translate("MainForm", "未命名")
                                        : QFileInfo(path).fileName();
    setWindowTitle(name + (modified_ ? QStringLiteral("*") : QString()) + QStringLiteral(" — ") +
                   program);
}

bool TmainForm::settleUnsavedWork()
{
    if (!isModified())
        return true;
    const Prompter::Answer answer = prompter_->askYesNoCancel(saveChangesQuestion());
    // The lesson goes: a recording ends here rather than going on after the
    // save with a journal of its own.
    if (answer != Prompter::Answer::Cancel)
        stop();
    switch (answer) {
    case Prompter::Answer::Yes:
        return saveCourseware();
    case Prompter::Answer::No:
        // Thrown away on purpose: nothing is left to offer at the next start.
        journalSaved();
        editsSettled();
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace lsn::authoring
