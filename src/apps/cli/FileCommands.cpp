#include "apps/cli/Cli.h"
#include "apps/cli/PageLoading.h"
#include "apps/cli/TerminalText.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/PasswordDigest.h"
#include "core/format/PlatformCopy.h"
#include "core/format/SelfPlayingExe.h"

#include <QDir>
#include <QFileInfo>

namespace lsn::cli {

namespace {

// The file a command writes, as the user named it.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

int lsnpCommand(const Arguments& args, Context& context)
{
    const QString& source = args.positional[0];
    if (const auto problem = coursewareFileProblem(source))
        return context.fail(*problem);
    OutputFile target(args.positional[1], context);
    if (!ExportPlatformCopy(source, target.path()) || !target.finish())
        return context.fail(QStringLiteral("%1: cannot be written").arg(target.name()));
    return kExitOk;
}

int mkexeCommand(const Arguments& args, Context& context)
{
    const QString& player = args.positional[0];
    if (!QFileInfo(player).isFile())
        return context.fail(QStringLiteral("%1: no such player program").arg(player));
    if (const auto problem = coursewareFileProblem(args.positional[1]))
        return context.fail(*problem);
    OutputFile target(args.positional[2], context);
    // Compared as absolute paths, so a relative spelling of the player is caught too. The player
    // is an input of the build and must not be its target. With standard output there is no file
    // named by the user to compare.
    if (!target.toStandardOutput() && absolute(target.path()) == absolute(player))
        return context.fail("the output may not be the player program itself");
    if (!BuildSelfPlayingExe(player, args.positional[1], target.path()) || !target.finish())
        return context.fail(QStringLiteral("%1: cannot be written").arg(target.name()));
    return kExitOk;
}

int extractCommand(const Arguments& args, Context& context)
{
    const QString& exe = args.positional[0];
    if (!QFileInfo(exe).isFile())
        return context.fail(QStringLiteral("%1: no such file").arg(exe));
    if (!FindEmbeddedCourseware(exe)) {
        context.err << "lsn: " << terminalText(exe) << ": no courseware is embedded\n";
        return kExitFault;
    }
    OutputFile target(args.positional[1], context);
    if (!ExtractEmbeddedCourseware(exe, target.path()) || !target.finish())
        return context.fail(QStringLiteral("%1: cannot be written").arg(target.name()));
    return kExitOk;
}

int batchLsnpCommand(const Arguments& args, Context& context)
{
    const QString& folder = args.positional[0];
    if (!QFileInfo(folder).isDir())
        return context.fail(QStringLiteral("%1: no such folder").arg(folder));
    const QStringList found = FindCoursewareFiles(folder);
    const QStringList written = ExportPlatformCopies(found);
    for (const QString& path : written)
        context.out << terminalText(QDir::toNativeSeparators(path)) << '\n';
    if (written.size() == found.size())
        return kExitOk;
    // Say which files got no copy, and why.
    for (const QString& path : found) {
        if (written.contains(path + QLatin1Char('p')))
            continue;
        const auto problem = coursewareFileProblem(path);
        context.err << "lsn: "
                    << terminalText(problem ? *problem
                                            : QStringLiteral("%1p: cannot be written").arg(path))
                    << '\n';
    }
    return context.fail(QStringLiteral("%1 of %2 files could not be converted")
                            .arg(found.size() - written.size())
                            .arg(found.size()));
}

int digestCommand(const Arguments& args, Context& context)
{
    QString password;
    if (!args.positional.isEmpty()) {
        password = args.positional.first();
    } else {
        // The first line of standard input, without its line end.
        if (!context.io.in)
            return context.fail("no password given and no standard input to read it from");
        QByteArray line = context.io.in->readLine();
        // Takes off both "\n" and "\r\n", so "abc\r\n" gives "abc". Spaces stay, as they may
        // belong to the password.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        password = QString::fromLocal8Bit(line);
    }
    context.out << PasswordDigest(password) << '\n';
    return kExitOk;
}

} // namespace lsn::cli
