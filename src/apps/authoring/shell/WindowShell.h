#pragma once

#include "apps/authoring/EditorContext.h"
#include "apps/authoring/shell/ShellParts.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QScrollArea;

namespace lsn {
class TStreamZLibListV3;
}

namespace lsn::authoring {

// The parts of the editor window around the page that are not tools: the
// rulers and their hair lines, the tray icon and its menu, the system
// notices, dropped pictures, the wheel over the window, the lesson pause,
// a new lesson, the screen recording control and quitting.
class WindowShell : public QObject
{
    Q_OBJECT

public:
    static QString flvNotReadyText();

    // What it needs of the window besides the shared context.
    struct Window
    {
        QScrollArea* scroll = nullptr; // the drawing area
        std::function<void()> recordOrStop;
        std::function<void()> record;
        std::function<void()> stop;
        std::function<bool()> save; // Ctrl+S
        std::function<void()> newDocument;
        // Before the lesson goes: unsaved work saved or given up; false
        // when the teacher keeps it.
        std::function<bool()> settleUnsaved;
        // The window's "系统消息" pop-up, shared with the window's other
        // notices so that they stack as one; made here when not given.
        NoticePopup* notices = nullptr;
    };

    WindowShell(EditorContext context, Window window, QObject* parent = nullptr);

    // The rulers around the drawing area, the notices and the tray.
    void create();
    ShellParts& parts() { return parts_; }

    void dragEnter(QDragEnterEvent* event);
    void drop(QDropEvent* event);
    // The wheel anywhere over the window; true when taken.
    bool wheel(QObject* watched, QEvent* event);

    NoticePopup& systemNotices() { return *parts_.systemNotices; }
    void showNotice(const QString& text, const QString& url);
    void coursewarePause();
    bool newLesson();
    void recordScreen();
    void quitNow();

private:
    void cursorMovedTo(QPoint at);

    EditorContext context_;
    Window window_;
    ShellParts parts_;
};

} // namespace lsn::authoring
