#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace lsn {

class Prompter;

// What the controls over a page need from the player window: where messages
// go, whether the parental lock is on, and how files and addresses are handed
// to the system. Tests replace the opener and the save dialog so that nothing
// leaves the process.
struct ObjectServices
{
    Prompter* prompter = nullptr;
    std::function<bool()> isLocked;
    // Hands a file or web address to the desktop (QDesktopServices::openUrl).
    std::function<bool(const QUrl&)> openUrl;
    // Asks where to save a copy of `fileName`; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& fileName)> askSavePath;

    // The services of the running player: the desktop's opener and a save
    // dialog with the filter "*.*".
    static ObjectServices desktop(Prompter* prompter, std::function<bool()> isLocked);

    bool locked() const { return isLocked && isLocked(); }

    // Opens `url` unless the screen is locked, in which case the user is told
    // "锁屏状态不能打开任何连接地址。" and nothing is opened.
    bool open(const QUrl& url) const;
};

// Whether handing the file to the desktop's opener may run code: programs,
// shared libraries, scripts and desktop entries, told by MIME type (from the
// name and the content) or by the file being executable.
bool mayRunCode(const QString& path);

// The address a link panel opens: web and mail addresses only, with "http://"
// put in front of an address without a scheme ("www.example.org"). Anything
// else (local files, programs, other schemes) is refused: a link comes from
// the courseware, and opening it must never start something on this machine.
std::optional<QUrl> webLinkUrl(const QString& target);

} // namespace lsn
