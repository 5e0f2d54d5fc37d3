#pragma once

#include <QPointer>
#include <QString>
#include <map>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace lsn {
class NoticePopup;
}

namespace lsn::authoring {

class Ruler;

// The parts of the editor window around the page that are not tools: the
// tray icon and its menu, the rulers, the system notices and the switches
// of the bars.
struct ShellParts
{
    QSystemTrayIcon* tray = nullptr; // null where the desktop has no tray
    QMenu* trayMenu = nullptr;       // in the menu bar when there is no tray
    QAction* trayRecord = nullptr;
    Ruler* rulerTop = nullptr;  // RsRulerTop
    Ruler* rulerLeft = nullptr; // RsRulerLeft
    QWidget* rulerCorner = nullptr;
    NoticePopup* systemNotices = nullptr; // "系统消息"
    bool quitting = false;                // "退出": no question
    // The view menu's switches by their settings key (ShowToolFilebar, ...).
    std::map<QString, QAction*> barSwitches;
};

} // namespace lsn::authoring
