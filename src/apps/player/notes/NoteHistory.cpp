#include "apps/player/notes/NoteHistory.h"

#include "apps/player/notes/PlayerNotes.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace lsn::player {

class NoteHistory::Step : public QUndoCommand
{
public:
    Step(NoteHistory& history, Key key, QByteArray before, QByteArray after)
        : history_(history), key_(key), before_(std::move(before)), after_(std::move(after))
    {}
    void undo() override { history_.put(key_, before_); }
    void redo() override
    {
        // Pushed after the change was drawn: nothing to do the first time.
        if (std::exchange(pushed_, true))
            history_.put(key_, after_);
    }

private:
    NoteHistory& history_;
    Key key_;
    QByteArray before_;
    QByteArray after_;
    bool pushed_ = false;
};

NoteHistory::NoteHistory(PlayerNotes& notes, QObject* parent)
    : QObject(parent), notes_(notes), stack_(new QUndoStack(this))
{
    stack_->setUndoLimit(200);
}

NoteHistory::~NoteHistory()
{
    // The stack says it is empty as it goes; nobody is left to tell.
    QObject::disconnect(stack_, nullptr, nullptr, nullptr);
}

void NoteHistory::check()
{
    const QByteArray* stream = notes_.currentStream();
    if (!stream)
        return;
    const Key key{notes_.currentSection(), notes_.channel()};
    const auto found = seen_.find(key);
    if (found == seen_.end()) {
        seen_.emplace(key, *stream);
        return;
    }
    if (found->second == *stream)
        return;
    QByteArray before = std::exchange(found->second, *stream);
    stack_->push(new Step(*this, key, std::move(before), *stream));
}

void NoteHistory::forget()
{
    stack_->clear();
    seen_.clear();
    check();
}

bool NoteHistory::canUndo() const
{
    return stack_->canUndo();
}

bool NoteHistory::canRedo() const
{
    return stack_->canRedo();
}

void NoteHistory::undo()
{
    check();
    stack_->undo();
}

void NoteHistory::redo()
{
    check();
    stack_->redo();
}

void NoteHistory::put(const Key& key, const QByteArray& bytes)
{
    TOnlineNotesV2* entry = notes_.list().entry(key.first);
    if (!entry)
        return;
    (key.second == '3' ? entry->answers : entry->notes) = bytes;
    seen_[key] = bytes;
    // Only the section shown has layers to lay again; another one shows the
    // stream when it is next set up.
    if (key.first == notes_.currentSection())
        notes_.showAgain();
    emit restored();
}

} // namespace lsn::player
