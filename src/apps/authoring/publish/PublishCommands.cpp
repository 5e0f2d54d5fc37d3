#include "apps/authoring/publish/PublishCommands.h"

#include "apps/authoring/publish/PlayerLauncher.h"
#include "core/format/PlatformCopy.h"
#include "core/format/SelfPlayingExe.h"
#include "core/prompt/Prompter.h"
#include "ui/BusyIndicator.h"
#include "ui/EditorDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lsn::authoring {

namespace {

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo left(a);
    const QFileInfo right(b);
    if (left.exists() && right.exists())
        return left.canonicalFilePath() == right.canonicalFilePath();
    return left.absoluteFilePath() == right.absoluteFilePath();
}

bool hasFileOnDisk(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString PublishCommands::platformCopyFilter()
{
    return QCoreApplication::translate("PublishCommands", "(Lumo平台网络文件)*.lsnp (*.lsnp)");
}

QString PublishCommands::exeFilter()
{
    return QCoreApplication::translate("PublishCommands", "All Lumo可执行课件(*.exe) (*.exe)");
}

QString PublishCommands::saveFirstText()
{
    return QCoreApplication::translate("PublishCommands", "Lumo课件不存在，请保存。");
}

QString PublishCommands::openQuestion()
{
    return QCoreApplication::translate("PublishCommands", "Lumo课件不存在，是否打开？");
}

QString PublishCommands::publishedText()
{
    return QCoreApplication::translate("PublishCommands", "Lumo平台网络课件发布成功。");
}

QString PublishCommands::publishFailedText()
{
    return QCoreApplication::translate("PublishCommands",
                                       "Lumo平台网络课件发布失败，无法写入所选文件。");
}

QString PublishCommands::exeFailedText()
{
    return QCoreApplication::translate("PublishCommands",
                                       "Lumo可执行课件生成失败，无法写入所选文件。");
}

QString PublishCommands::withDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString PublishCommands::proposedExeName(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("Lumo文件.exe") : fileName + QStringLiteral(".exe");
}

QString PublishCommands::coursewareNameFor(const QString& exePath)
{
    if (exePath.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return exePath.left(exePath.size() - 3) + QStringLiteral("lsn");
    return exePath + QStringLiteral(".lsn");
}

PublishCommands::PublishCommands(PublishHost host, Prompter& prompter, EditorDialogs& dialogs,
                                 PlayerLauncher& launcher)
    : host_(std::move(host)), prompter_(prompter), dialogs_(dialogs), launcher_(launcher)
{}

bool PublishCommands::compile()
{
    if (!hasFileOnDisk(host_.fileName())) {
        if (host_.pageHasEvents()) {
            prompter_.showMessage(saveFirstText(), MessageIcon::Information);
            host_.save();
        } else {
            if (!prompter_.askYesNo(openQuestion()))
                return false;
            host_.open();
        }
    }
    // Save or open cancelled: there is nothing to copy, and nothing to say.
    const QString source = host_.fileName();
    if (!hasFileOnDisk(source))
        return false;
    const QString target = withDefaultSuffix(
        dialogs_.saveFile(source + QLatin1Char('p'), platformCopyFilter()).trimmed(),
        QStringLiteral("lsnp"));
    if (target.isEmpty())
        return false;
    bool written = false;
    // The copy never replaces the lesson it is made from.
    if (!sameFile(source, target)) {
        const BusyIndicator::Scope busy(host_.busy);
        written = ExportPlatformCopy(source, target);
    }
    if (written)
        prompter_.showMessage(publishedText(), MessageIcon::Information);
    else
        prompter_.showMessage(publishFailedText(), MessageIcon::Error);
    return written;
}

bool PublishCommands::compileExe()
{
    const QString document = host_.fileName();
    // The program keeps the name given: here it runs by its run bit, not by
    // its extension.
    const QString exe = dialogs_.saveFile(proposedExeName(document), exeFilter()).trimmed();
    if (exe.isEmpty())
        return false;
    // The lesson's own file never turns into a program.
    if (sameFile(exe, document)) {
        prompter_.showMessage(exeFailedText(), MessageIcon::Error);
        return false;
    }

    // The lesson's own file (lesson.lsn for lesson.exe) is saved and kept.
    // Any other name beside the program might be another lesson of the
    // teacher's: the lesson goes through a private temporary file instead,
    // which the export removes.
    const QString companion = coursewareNameFor(exe);
    QString courseware;
    QTemporaryDir scratch;
    if (!sameFile(companion, exe) && sameFile(companion, document)) {
        if (host_.saveDocumentTo(companion))
            courseware = companion;
    } else if (scratch.isValid()) {
        const QString copy = scratch.filePath(QFileInfo(companion).fileName());
        if (host_.saveCopyTo(copy))
            courseware = copy;
    }
    if (courseware.isEmpty())
        return false; // the save said why

    QString player = launcher_.playerPath();
    if (player.isEmpty())
        player = launcher_.pickPlayer(PlayerLauncher::playerMissingForExeText());
    if (player.isEmpty())
        return false;
    // Writing over the player itself is refused without a word.
    if (sameFile(player, exe))
        return false;
    bool built = false;
    {
        const BusyIndicator::Scope busy(host_.busy);
        built = BuildSelfPlayingExe(player, courseware, exe);
    }
    if (!built)
        prompter_.showMessage(exeFailedText(), MessageIcon::Error);
    return built;
}

} // namespace lsn::authoring
