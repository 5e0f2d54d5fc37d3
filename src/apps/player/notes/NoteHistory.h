#pragma once

#include <QByteArray>
#include <QObject>
#include <map>
#include <utility>

class QUndoStack;

namespace lsn::player {

class PlayerNotes;

// Undo and redo of the student's notes: each change of a section's notes
// (or answers) stream — a stroke, a text, an erased area, a moved region, a
// cleared page — is one step from the stream as it was to the stream as it
// is. A step undone puts the earlier stream back, so what a notes file saved
// afterwards holds is exactly what the page shows. Changes are found by
// comparing the stream after each drawing with the one last seen.
class NoteHistory : public QObject
{
    Q_OBJECT

public:
    explicit NoteHistory(PlayerNotes& notes, QObject* parent = nullptr);
    ~NoteHistory() override;

    QUndoStack& stack() { return *stack_; }

    // The current stream compared with the one last seen: a difference is a
    // step. A section or channel seen for the first time is only taken.
    void check();
    // Another courseware, work or notes file: no step before it.
    void forget();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

signals:
    // A step was taken back or done again: the notes layers were laid anew.
    void restored();

private:
    class Step;
    using Key = std::pair<int, char>; // section, channel
    void put(const Key& key, const QByteArray& bytes);

    PlayerNotes& notes_;
    QUndoStack* stack_;
    std::map<Key, QByteArray> seen_;
};

} // namespace lsn::player
