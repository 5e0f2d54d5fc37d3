#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QSize>

class QAction;
class QImage;
class QMenu;
class QPoint;

namespace lsn {
struct ArtworkHeader;
class PageView;
} // namespace lsn

namespace lsn::player {

class NoteCanvas;
class NoteHistory;
class NoteToolBar;
class PlayerHost;
class PlayerNotes;

// Student notes: the notes list, the note tool bar and the canvas over the
// page view, pictures and text pasted over the page, "保存笔记" and notes
// files opened over a courseware, and the work of artwork mode ("保存原创").
// The window opens the work itself (it is a lesson of one section); this
// component gives the notes their page.
class NotesComponent : public QObject
{
    Q_OBJECT

public:
    NotesComponent(PlayerHost& host, PageView& view, QObject* parent = nullptr);

    // The tool bar in the window, "保存笔记" in `file` before `before`, the
    // tool bar's switch and "图像文字粘贴" in `tools`.
    void addTo(QMenu* file, QAction* before, QMenu* tools);

    PlayerNotes& notes() { return *notes_; }
    NoteToolBar& toolBar() { return *noteBar_; }
    NoteCanvas& canvas() { return *noteCanvas_; }
    QAction* saveAction() const { return actSaveNotes_; }
    NoteHistory& history() { return *history_; }
    // "撤销" (Ctrl+Z) and "重做" (Ctrl+Shift+Z, Ctrl+Y) of the notes, while
    // the note tools are on.
    void undo();
    void redo();

    // Typing into the text tool's box: keys are text, not commands.
    bool textActive() const;
    // A tool other than the pointer is chosen: the page is shown at 1:1.
    bool drawing() const;
    // The tools and "保存笔记"/"保存原创" follow what the window shows.
    void updateTools();
    // A key of the note tools the window kept from its controls.
    void toolKey(QKeyCombination key);

    // "图像文字粘贴" (and Ctrl+V): the clipboard's picture or copied picture
    // files as pictures over the page, or its text through the text tool.
    void paste();
    // The pictures pasted over the page that was shown go with it.
    void clearPastedPictures();
    // "保存笔记": the notes list to a notes file chosen by the user.
    void saveNotes();
    // A notes file laid over the open courseware.
    void openNotes(const QString& path);
    // The student's notes the platform keeps for a web lesson, laid over it
    // as a notes file is. Notes that do not read are taken as none: the
    // lesson plays on without them. False when nothing was laid over it.
    bool openWebNotes(const QByteArray& compressed);
    // "新建文件": the new-work dialog for a page of at most `room`; then
    // artworkChosen.
    void newArtwork(QSize room);
    // "保存原创": the work to an artwork file chosen by the user.
    void saveArtwork();
    // The work is shown: the pencil is chosen.
    void artworkShown();

signals:
    // Something was drawn on the notes layer: the page needs repainting.
    void drawn();
    // The chosen tool may have changed (the page's fit follows it).
    void toolChanged();
    // The notes took a newly set-up page.
    void pageSetUp();
    // The new-work dialog was accepted.
    void artworkChosen(const ArtworkHeader& header);

private:
    void updatePasteAction();
    void pastePicture(const QImage& picture, QPoint at);
    void useToolCursor();
    void updateUndoActions();

    PlayerHost& host_;
    PageView& view_;
    PlayerNotes* notes_ = nullptr;
    NoteToolBar* noteBar_ = nullptr;
    NoteCanvas* noteCanvas_ = nullptr;
    QAction* actSaveNotes_ = nullptr;
    QAction* actPaste_ = nullptr;
    NoteHistory* history_ = nullptr;
    QAction* actUndo_ = nullptr;
    QAction* actRedo_ = nullptr;
    bool toolsOn_ = false;
};

} // namespace lsn::player
