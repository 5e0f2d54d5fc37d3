#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace lsn {
class NoticePopup;
}

namespace lsn::authoring {

class Ruler;

// The dropped files that are pictures the page takes (by extension, any
// case: jpg, jpeg, bmp, ico, emf, wmf), local files only, in drop order.
QStringList droppedPictures(const QList<QUrl>& urls);

// What WindowShell keeps of the editor window around the page: the tray
// icon and its menu, the rulers and the system notices.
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
    // Inserts a dropped picture file as a selected picture object on the
    // page; set by the page objects. Until it is, drops are refused.
    std::function<void(const QString& path)> insertPicture;
};

} // namespace lsn::authoring
