#include "apps/cli/Cli.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/PasswordDigest.h"
#include "core/format/PlatformCopy.h"
#include "core/format/SelfPlayingExe.h"

#include <QDir>
#include <QFileInfo>

namespace lsn::cli {

namespace {

// Gives an error text when `path` is not a readable courseware file.
std::optional<QString> checkCoursewareFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1: no such file").arg(path);
    if (!info.isFile())
        return QStringLiteral("%1: not a file").arg(path);
    if (info.size() < CoursewareHeader::kSize)
        return QStringLiteral("%1: too short for a courseware header (%2 bytes)")
            .arg(path)
            .arg(info.size());
    return std::nullopt;
}

} // namespace

int lsnpCommand(const QStringList& args, Context& context)
{
    if (args.size() != 2)
        return context.fail("usage: lsn lsnp SRC DST");
    if (const auto problem = checkCoursewareFile(args[0]))
        return context.fail(*problem);
    if (!ExportPlatformCopy(args[0], args[1]))
        return context.fail(QStringLiteral("%1: cannot be written").arg(args[1]));
    return kExitOk;
}

int mkexeCommand(const QStringList& args, Context& context)
{
    if (args.size() != 3)
        return context.fail("usage: lsn mkexe PLAYER LSN OUT");
    if (!QFileInfo(args[0]).isFile())
        return context.fail(QStringLiteral("%1: no such player program").arg(args[0]));
    if (const auto problem = checkCoursewareFile(args[1]))
        return context.fail(*problem);
    if (QFileInfo(args[2]).absoluteFilePath() == QFileInfo(args[0]).absoluteFilePath())
        return context.fail("the output may not be the player program itself");
    if (!BuildSelfPlayingExe(args[0], args[1], args[2]))
        return context.fail(QStringLiteral("%1: cannot be written").arg(args[2]));
    return kExitOk;
}

int extractCommand(const QStringList& args, Context& context)
{
    if (args.size() != 2)
        return context.fail("usage: lsn extract EXE OUT");
    if (!QFileInfo(args[0]).isFile())
        return context.fail(QStringLiteral("%1: no such file").arg(args[0]));
    if (!FindEmbeddedCourseware(args[0])) {
        context.err << "lsn: " << args[0] << ": no courseware is embedded\n";
        return kExitFault;
    }
    if (!ExtractEmbeddedCourseware(args[0], args[1]))
        return context.fail(QStringLiteral("%1: cannot be written").arg(args[1]));
    return kExitOk;
}

int batchLsnpCommand(const QStringList& args, Context& context)
{
    if (args.size() != 1)
        return context.fail("usage: lsn batch-lsnp DIR");
    if (!QFileInfo(args[0]).isDir())
        return context.fail(QStringLiteral("%1: no such folder").arg(args[0]));
    const QStringList found = FindCoursewareFiles(args[0]);
    const QStringList written = ExportPlatformCopies(found);
    for (const QString& path : written)
        context.out << QDir::toNativeSeparators(path) << '\n';
    if (written.size() != found.size())
        return context.fail(QStringLiteral("%1 of %2 files could not be converted")
                                .arg(found.size() - written.size())
                                .arg(found.size()));
    return kExitOk;
}

int digestCommand(const QStringList& args, Context& context)
{
    if (args.size() != 1)
        return context.fail("usage: lsn digest PASSWORD");
    context.out << PasswordDigest(args[0]) << '\n';
    return kExitOk;
}

} // namespace lsn::cli
