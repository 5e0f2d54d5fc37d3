#pragma once

#include "apps/authoring/pages/LessonDocument.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibV3.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUndoStack;

namespace lsn {
class TStreamZLibListV3;
}

namespace lsn::authoring {

// What one page container holds, copied (the byte arrays are shared until
// either side changes, so a copy costs little).
struct PageContent
{
    lsn::PageEntry entry; // the page table entry: size, colour, title
    qint32 maxId = 0;
    LogoPlacementRecord logoPlacement;
    MediaReservedBytes mediaReserved;
    FlashPlacementRecord flashPlacement;
    FileReservedBytes fileReserved;
    std::vector<MemoryStream> streams; // logo, events, audio, background, media, flash, files
    std::vector<TStreamZLibV3> resources;

    static PageContent of(const TStreamZLibListV3& page);
    // Puts this content back into `page`, keeping its stream objects (the
    // canvas and the window objects hold them).
    void restoreInto(TStreamZLibListV3& page) const;
    bool sameAs(const PageContent& other) const;
};

// The lesson at one moment: its pages in order (the containers themselves,
// whose content later steps restore before this one is taken back), which
// one the canvas shows and that page's content.
struct LessonState
{
    std::vector<PageEntry> entries;
    int pageCounter = 0;
    int current = -1;
    std::optional<PageContent> content; // of entries[current]

    // Same pages in the same order under the same names.
    bool sameStructure(const LessonState& other) const;
};

// The editor's undo history: every change to the lesson made while no
// recording runs becomes one step from the lesson as it stood to the lesson
// as it stands. Changes are found by comparing (check()), so every way of
// editing — gestures, object windows, page commands, dialogs — is covered
// without each of them knowing about undo. Undo and redo put a whole earlier
// state back: the page structure, and the content of the page shown then.
//
// Recordings are not steps: a recording's records are timed against its
// voice, so taking an edit back from under it would change what the lesson
// shows at seconds already recorded. A recording starting forgets the
// history (see forget()).
class EditHistory : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The lesson as it stands now (pending object lists written first).
        std::function<LessonState()> capture;
        // Puts a state back and shows its current page.
        std::function<void(const LessonState&)> restore;
    };

    explicit EditHistory(Hooks hooks, QObject* parent = nullptr);
    ~EditHistory() override;

    QUndoStack& stack() { return *stack_; }

    // Compares the lesson with the latest state known and makes a step of
    // the difference. Nothing while restoring or suspended.
    void check();
    // The same once the page shown has been drawn to its end after its open:
    // its length, known only from its records now, is no edit (had it been
    // drawn at once the history would have started with it). Anything else
    // that differs is a step as check() makes it.
    void checkDrawnPage();
    // The lesson as it stands is where the history starts again (a lesson
    // opened or made new, a recording begun): no step before it.
    void forget();
    // The lesson as it stands is what its file holds.
    void markClean();
    bool isClean() const;
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // While true, check() only takes the lesson as the latest state (a
    // recording runs).
    void setSuspended(bool suspended);
    bool isRestoring() const { return restoring_; }

signals:
    // Undo or redo put a state back.
    void restored();
    void cleanChanged(bool clean);

private:
    class Step;
    void apply(const LessonState& state);
    void compare(bool lengthIsNoEdit);

    Hooks hooks_;
    QUndoStack* stack_;
    LessonState latest_;
    bool haveLatest_ = false;
    bool restoring_ = false;
    bool suspended_ = false;
};

} // namespace lsn::authoring
