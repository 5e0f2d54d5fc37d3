#include "apps/authoring/publish/PlayerLauncher.h"

#include "core/prompt/Prompter.h"
#include "os/CommandChannel.h"
#include "os/SettingsStore.h"
#include "ui/EditorDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace lsn::authoring {

namespace {

// Folders can carry the execute permission too, so the path must also be a regular file.
bool isProgramFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

} // namespace

QString PlayerLauncher::playerTitle()
{
    return QStringLiteral("Lumo课件播放器");
}

QString PlayerLauncher::playerProgramName()
{
    return QStringLiteral("lsnPlay");
}

QString PlayerLauncher::playerMissingText()
{
    return QCoreApplication::translate("PlayerLauncher",
                                       "对不起，Lumo播放器不存在，请选择Lumo播放器。");
}

QString PlayerLauncher::playerMissingForExeText()
{
    return QCoreApplication::translate("PlayerLauncher",
                                       "对不起，Lumo播放器不存在，请选择Lumo播放器或者运行一次。");
}

QString PlayerLauncher::noPlayerFoundText()
{
    return QCoreApplication::translate("PlayerLauncher",
                                       "对不起，没有找到Lumo播放器，请运行一次Lumo播放器。");
}

QString PlayerLauncher::saveBeforePlayText()
{
    return QCoreApplication::translate("PlayerLauncher", "对不起，请保存课件后才能播放。");
}

QString PlayerLauncher::pickPlayerFilter()
{
    return QCoreApplication::translate("PlayerLauncher", "Lumo播放器 (lsnPlay*);;所有文件 (*)");
}

PlayerLauncher::PlayerLauncher(SettingsStore& store, Prompter& prompter, EditorDialogs& dialogs,
                               QString programFolder)
    : store_(store), prompter_(prompter), dialogs_(dialogs),
      programFolder_(std::move(programFolder))
{}

QString PlayerLauncher::playerPath() const
{
    const QString setting =
        store_.value(QStringLiteral("lnzPlayFile"), playerProgramName()).trimmed();
    if (!setting.isEmpty()) {
        const QString path = QFileInfo(setting).isAbsolute()
                                 ? setting
                                 : QDir(programFolder_).absoluteFilePath(setting);
        if (isProgramFile(path))
            return QFileInfo(path).absoluteFilePath();
    }
    const QDir folder(programFolder_);
    const QString beside = folder.absoluteFilePath(playerProgramName());
    if (isProgramFile(beside))
        return beside;
    // Run from the build tree, the editor is authoring/lsnProject and the
    // player player/lsnPlay beside its folder.
    const QString built = QDir::cleanPath(
        folder.absoluteFilePath(QStringLiteral("../player/") + playerProgramName()));
    return isProgramFile(built) ? built : QString();
}

// The choice is only returned, not written to the settings here. A cancelled dialog and a file
// that cannot be run both give an empty string, so callers can't tell them apart.
QString PlayerLauncher::pickPlayer(const QString& warning)
{
    prompter_.showMessage(warning, MessageIcon::Warning);
    const QString chosen = dialogs_.openFile(pickPlayerFilter()).trimmed();
    return isProgramFile(chosen) ? QFileInfo(chosen).absoluteFilePath() : QString();
}

bool PlayerLauncher::play(const QString& documentPath)
{
    if (documentPath.isEmpty() || !QFileInfo(documentPath).isFile()) {
        prompter_.showMessage(saveBeforePlayText(), MessageIcon::Warning);
        return false;
    }
    QString player = playerPath();
    if (player.isEmpty())
        player = pickPlayer(playerMissingText());
    if (player.isEmpty())
        return false;
    // The path is made absolute because the player that receives it may have a different working
    // directory.
    return handOver(QFileInfo(documentPath).absoluteFilePath(), player);
}

bool PlayerLauncher::handToPlayer(const QString& text)
{
    // A player that is running takes the text whatever the setting says.
    if (CommandChannel::send(playerTitle(), text))
        return true;
    const QString player = playerPath();
    // Unlike play, this path never asks for a player; it warns and gives up.
    if (player.isEmpty()) {
        prompter_.showMessage(noPlayerFoundText(), MessageIcon::Warning, QStringLiteral("Error"));
        return false;
    }
    return start(player, text);
}

bool PlayerLauncher::handOver(const QString& text, const QString& player)
{
    return CommandChannel::send(playerTitle(), text) || start(player, text);
}

// Success means that the process started, not that it opened the lesson. A failed start leaves
// lastStartedPid_ at its earlier value. The process is detached, so it can outlive the editor.
bool PlayerLauncher::start(const QString& player, const QString& text)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(player, {text}, QString(), &pid))
        return false;
    lastStartedPid_ = pid;
    return true;
}

} // namespace lsn::authoring
