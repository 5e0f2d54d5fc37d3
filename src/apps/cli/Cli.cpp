#include "apps/cli/Cli.h"

#include <QMap>

namespace lsn::cli {

namespace {

struct CommandEntry
{
    Command command;
    const char* usage;
};

const QMap<QString, CommandEntry>& commands()
{
    static const QMap<QString, CommandEntry> table = {
        {"info",
         {infoCommand, "info [--json] FILE          pages, streams and records of a courseware"}},
        {"verify",
         {verifyCommand, "verify FILE                 parse every page and walk every record"}},
        {"lsnp",
         {lsnpCommand, "lsnp SRC DST                write the platform copy (no password)"}},
        {"mkexe", {mkexeCommand, "mkexe PLAYER LSN OUT        build a self-playing courseware"}},
        {"extract",
         {extractCommand, "extract EXE OUT             write the courseware embedded in EXE"}},
        {"batch-lsnp",
         {batchLsnpCommand, "batch-lsnp DIR              platform copies of every .lsn under DIR"}},
        {"digest",
         {digestCommand, "digest PASSWORD             the stored form of a courseware password"}},
        {"render",
         {renderCommand, "render FILE --page N [--second S] [--mode timed|instant] -o OUT.png\n"
                         "  lsn render FILE --all [--mode timed|instant] -o DIR   pages as PNG "
                         "(DIR/0.png, 1.png, ...)"}},
        {"voice",
         {voiceCommand, "voice FILE [--page N] -o OUT.wav  a page's voice as 8 kHz mono PCM"}},
        {"play",
         {playCommand,
          "play FILE [--page N] [--frames DIR]  play a page in real time with its voice"}},
    };
    return table;
}

void printUsage(QTextStream& stream)
{
    stream << "usage: lsn COMMAND ARGS...\n";
    for (const auto& entry : commands())
        stream << "  lsn " << entry.usage << '\n';
}

} // namespace

int Context::fail(const QString& message)
{
    err << "lsn: " << message << '\n';
    err.flush();
    return kExitBadInput;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Context context{out, err};
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? kExitBadInput : kExitOk;
    }
    const auto found = commands().constFind(args.first());
    if (found == commands().constEnd())
        return context.fail(
            QStringLiteral("unknown command '%1' (see lsn --help)").arg(args.first()));
    const int code = found->command(args.mid(1), context);
    out.flush();
    err.flush();
    return code;
}

} // namespace lsn::cli
