#pragma once

#include "apps/player/ActionRules.h"

#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QObject;

namespace lsn {
class PlaybackSession;
class Prompter;
struct TOnlineNotesV2;
} // namespace lsn

namespace lsn::player {

class FileChooser;
class PlayerSettings;

// What a component of the player's window sees of the window: the session
// it shows, the dialogs, the settings and the few facts of the shell a
// feature needs. The components never reach the window's widgets, so each
// can be read (and changed) on its own.
class PlayerHost
{
public:
    virtual ~PlayerHost() = default;

    // The window, as the parent of dialogs and the owner of shortcuts.
    virtual QMainWindow& mainWindow() = 0;
    virtual Prompter& prompter() = 0;
    virtual FileChooser& files() = 0;
    virtual PlaybackSession& session() = 0;
    virtual PlayerSettings& settings() = 0;
    virtual PlayMode playMode() const = 0;
    virtual int sectionCount() const = 0;
    virtual int currentSection() const = 0;
    virtual void selectSection(int index) = 0;
    // The title of what is open, as the title panel shows it (trimmed).
    virtual QString lessonTitle() const = 0;
    // The lesson file that is open; empty when what shows came from
    // elsewhere (a download, the program itself).
    virtual QString lessonPath() const = 0;
    // The student's notes open for section `index`, as the window lays
    // them over it; null when it has none.
    virtual const TOnlineNotesV2* sectionNotes(int index) = 0;
    // A notice that does not stop the work.
    virtual void showNotice(const QString& text) = 0;
    // One line of the player's trace, when tracing.
    virtual void trace(const QString& line) const = 0;
    virtual bool tracing() const = 0;

protected:
    PlayerHost() = default;
    PlayerHost(const PlayerHost&) = default;
    PlayerHost& operator=(const PlayerHost&) = default;
};

// An action named `name` owned by `owner`, running `slot` when triggered.
QAction* makePlayerAction(QObject* owner, const QString& name, const QString& text,
                          std::function<void()> slot);

} // namespace lsn::player
