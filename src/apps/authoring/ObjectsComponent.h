#pragma once

#include "apps/authoring/EditorContext.h"
#include "core/record/CanvasObjects.h"
#include "core/record/CanvasTools.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace lsn {
class DrawCanvas;
class NoticePopup;
} // namespace lsn

namespace lsn::authoring {

class EmoticonBox;

// Canvas objects, as a part of the editor window: the insert-picture
// commands, paste, dropped files, the layer commands of the objects tool
// bar and of the canvas pop-up menu, the select command and the emoticon
// stamp.
class ObjectsComponent : public QObject
{
    Q_OBJECT

public:
    static QString pictureFilter();     // the insert-picture dialogs
    static QString pagePictureFilter(); // "插入小节图片(始终强制显示)"
    static bool isPictureFile(const QString& path);

    // What it needs of the window besides the shared context.
    struct Window
    {
        std::function<void(ToolCode code)> chooseTool;
        NoticePopup* notices = nullptr; // where a stamp that fails is said
    };

    ObjectsComponent(EditorContext context, Window window, QObject* parent = nullptr);

    // Makes the commands, in the window's table, and the canvas pop-up.
    void createActions();
    // Its insert-picture menu in the menu bar (key 4 opens it at the
    // pointer), its tool bar for the window to place, and the canvas's
    // drops, pop-up and stamps.
    void addTo(QMenuBar* menuBar);
    QToolBar* createToolBar(QWidget* parent);

    bool insertPictureFile(const QString& path, PictureMode mode);
    void pasteFromClipboard(QPoint textAt);
    void dropFiles(const QStringList& paths);
    void deleteSelectedObject();
    void chooseEmoticon(const QString& file);
    void stampEmoticon(QPoint at);
    EmoticonBox* emoticonBox() const { return emoticons_; }
    QMenu* objectMenu() const { return objectMenu_; }
    // The commands' states as the canvas and the clipboard have them.
    void updateActions();

private:
    DrawCanvas& canvas();
    void refreshed(); // the view and the window's commands follow the canvas
    void insertPictureClicked(PictureMode mode);
    void insertPagePictureClicked();
    void objectCommand(void (DrawCanvas::*command)());
    void showEmoticonBox();
    PictureOptions pictureOptions();

    EditorContext context_;
    Window window_;
    QMenu* objectMenu_ = nullptr; // the canvas pop-up menu (PopupMenu1)
    QMenu* insertMenu_ = nullptr; // the insert-picture menu (key 4)
    EmoticonBox* emoticons_ = nullptr;
    QString emoticonFile_;
};

} // namespace lsn::authoring
