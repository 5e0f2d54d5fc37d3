#pragma once

#include <QString>
#include <functional>

namespace lsn {
class EditorDialogs;
class Prompter;
class SettingsStore;
} // namespace lsn

namespace lsn::authoring {

// Finds the player program and hands it a lesson or a command text: to the
// player already running for this user over its command channel, else to a
// new player started with the text as its only argument (never through a
// shell, so no name can turn into a command).
class PlayerLauncher
{
public:
    static QString playerTitle(); // the title the running player serves: "Lumo课件播放器"
    static QString playerProgramName(); // "lsnPlay"

    static QString playerMissingText();       // 播放
    static QString playerMissingForExeText(); // 另存为可执行课件...
    static QString noPlayerFoundText();       // HandToPlayer
    static QString saveBeforePlayText();
    static QString pickPlayerFilter();

    // `programFolder`: where the running editor lives; a player installed
    // beside it is found there.
    PlayerLauncher(SettingsStore& store, Prompter& prompter, EditorDialogs& dialogs,
                   QString programFolder);

    // The player named by lnzPlayFile (a relative name counts from the
    // program folder) when that file exists, else the one beside the editor,
    // else the build tree's (../player/lsnPlay from the editor's folder);
    // empty when none exists.
    QString playerPath() const;

    // Asks for the player after `warning`; the chosen program when it is an
    // existing file, else empty.
    QString pickPlayer(const QString& warning);

    // "播放": the saved lesson `documentPath` to the player. Warns and does
    // nothing for a lesson without a file; asks for the player when none is
    // found. True when the lesson was handed on.
    bool play(const QString& documentPath);

    // HandToPlayer: `text` (a lesson's path or a command string) to the
    // running player, else to a new one; says so when there is no player.
    bool handToPlayer(const QString& text);

    // Sends `text` to the running player, or starts `player` with it when
    // none answers. False when neither worked.
    bool handOver(const QString& text, const QString& player);

    // The process id of the player this object started last; 0 when none.
    qint64 lastStartedPid() const { return lastStartedPid_; }

private:
    bool start(const QString& player, const QString& text);

    SettingsStore& store_;
    Prompter& prompter_;
    EditorDialogs& dialogs_;
    QString programFolder_;
    qint64 lastStartedPid_ = 0;
};

} // namespace lsn::authoring
