#include "apps/cli/Cli.h"

#include "apps/cli/TerminalText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace lsn::cli {

namespace {

// One option of a command. setUp() registers it with the parser, and parse() uses the same entry
// to decide whether it lands in the flags, the texts or also the numbers.
struct OptionEntry
{
    // The first name is the key handlers must use in Arguments, whichever spelling was typed: with
    // {"o", "output"}, both -o and --output are stored as "o".
    QStringList names;     // long name first
    const char* valueName; // nullptr for a flag
    const char* help;
    // For number options, what the number is ("a page number counted from
    // 1"); nullptr for any text.
    const char* number = nullptr;
};

// An argument known by its place. Optional ones have to come last, because parse() checks only how
// many were given and not which one is absent.
struct PositionalEntry
{
    const char* name;
    const char* help;
    bool optional = false;
};

// What the tool knows about a command; adding a row to the table is enough to have it found,
// listed, parsed and run.
struct CommandEntry
{
    const char* name;
    Command command;
    const char* summary;
    std::vector<PositionalEntry> positional;
    std::vector<OptionEntry> options;
};

constexpr const char* kPageNumber = "a page number counted from 1";
constexpr const char* kStdoutNote = " (- for standard output)";

const std::vector<CommandEntry>& commands()
{
    static const std::vector<CommandEntry> table = {
        {"info",
         infoCommand,
         "Pages, streams and records of a courseware; entries and records of a notes file; "
         "the header of an artwork.",
         {{"FILE", "The courseware (.lsn), notes file (.lsnn) or artwork (.lsnf)."}},
         {{{"json"}, nullptr, "Print JSON instead of a table."}}},
        {"verify",
         verifyCommand,
         "Parse every page, walk every record and replay every page; print each fault.",
         {{"FILE", "The courseware (.lsn)."}},
         {}},
        {"lsnp",
         lsnpCommand,
         "Write the platform copy of a courseware (the same file without its password).",
         {{"SRC", "The courseware (.lsn)."},
          {"DST", "The platform copy (.lsnp), - for standard output."}},
         {}},
        {"mkexe",
         mkexeCommand,
         "Build a self-playing courseware: the player program with the courseware appended.",
         {{"PLAYER", "The player program."},
          {"LSN", "The courseware (.lsn)."},
          {"OUT", "The program to write, - for standard output."}},
         {}},
        {"extract",
         extractCommand,
         "Write the courseware embedded in a self-playing courseware.",
         {{"EXE", "The self-playing courseware."},
          {"OUT", "The courseware to write, - for standard output."}},
         {}},
        {"batch-lsnp",
         batchLsnpCommand,
         "Write the platform copy of every .lsn file under a folder, beside each file.",
         {{"DIR", "The folder searched, with its sub-folders."}},
         {}},
        {"digest",
         digestCommand,
         "Print the stored form of a courseware password.",
         {{"PASSWORD",
           "The password; read from the first line of standard input when not given (a "
           "password on the command line is visible to other users).",
           true}},
         {}},
        {"render",
         renderCommand,
         "Draw pages as PNG pictures: one page to a file, or every page into a folder as "
         "1.png, 2.png, ...",
         {{"FILE", "The courseware (.lsn)."}},
         {{{"page"}, "N", "The page to draw, counted from 1.", kPageNumber},
          {{"all"}, nullptr, "Draw every page into the folder given with -o."},
          {{"second"},
           "S",
           "Draw only the records made before this second.",
           "a whole number of seconds"},
          {{"mode"}, "MODE", "timed (as the player shows the page, the default) or instant."},
          {{"notes"}, "NOTES", "A notes file (.lsnn): each page with its section's notes."},
          {{"thumbnail"},
           "SIZE",
           "Scale to fit SIZE x SIZE pixels (never enlarged), page 1 unless --page says "
           "otherwise; presentations are not converted. For file managers' previews.",
           "a number of pixels"},
          {{"o", "output"},
           "OUT",
           "The picture to write (- for standard output), or the folder for --all."}}},
        {"export-pdf",
         exportPdfCommand,
         "Write sections as the pages of a PDF: each drawn complete, its strokes as paths and its "
         "text records as text.",
         {{"FILE", "The courseware (.lsn)."}},
         {{{"pages"}, "A-B", "Only these pages, counted from 1 (A-B, A- or A)."},
          {{"notes"}, "NOTES", "A notes file (.lsnn): each page with its section's notes."},
          {{"o", "output"}, "OUT", "The PDF to write (- for standard output)."}}},
        {"export-video",
         exportVideoCommand,
         "Write the lesson, or one page, as an MP4 video (H.264 and AAC) as it plays.",
         {{"FILE", "The courseware (.lsn)."}},
         {{{"page"}, "N", "Only this page, counted from 1 (default: every page).", kPageNumber},
          {{"fps"}, "F", "Frames per second, 1 to 60 (default 10).", "a number of frames"},
          {{"size"}, "WxH", "The video's size in pixels (default: the first page's size)."},
          {{"scale"}, "X", "The video's size as the first page's size times X (0.1 to 4)."},
          {{"notes"}, "NOTES", "A notes file (.lsnn): each page with its section's notes."},
          {{"o", "output"}, "OUT", "The video to write (.mp4)."}}},
        {"voice",
         voiceCommand,
         "Write a page's voice as a WAV file (8000 Hz, mono, 16-bit).",
         {{"FILE", "The courseware (.lsn)."}},
         {{{"page"}, "N", "The page, counted from 1 (default 1).", kPageNumber},
          {{"o", "output"}, "OUT", "The WAV file to write (- for standard output)."}}},
        {"play",
         playCommand,
         "Play a page in real time with its voice, printing each second.",
         {{"FILE", "The courseware (.lsn)."}},
         {{{"page"}, "N", "The page, counted from 1 (default 1).", kPageNumber},
          {{"frames"}, "DIR", "Also write the page as shown at every second, as DIR/S.png."}}},
        {"recover",
         recoverCommand,
         "Turn the journal of an unsaved recording into a one-page courseware, or list them.",
         {{"JOURNAL",
           "The recording journal (.lsnj). Exit code 1: its damaged end was dropped, the "
           "rest recovered.",
           true}},
         {{{"list"},
           nullptr,
           "List the journals in the state folder ($LSN_STATE_DIR, else $XDG_STATE_HOME/lsn)."},
          {{"o", "output"}, "OUT", "The courseware to write (- for standard output)."}}},
        {"import",
         importCommand,
         "Turn a document's pages (PDF, or anything LibreOffice converts) into picture pages. "
         "Exit code 1: written, but pages were left out (a courseware holds 255).",
         {{"DOC", "The document."}},
         {{{"o", "output"}, "OUT", "The courseware to write."},
          {{"append"}, "IN", "A courseware whose pages come first."},
          {{"resolution"}, "N", "Drawing resolution, 1 (72 dpi) to 6 (300 dpi); default 4."},
          {{"size"}, "PX", "Most pixels in width (default 1024).", "a number of pixels"},
          {{"by-height"}, nullptr, "--size limits the height instead of the width."},
          {{"timeout"},
           "S",
           "Seconds LibreOffice may take before it is ended (default 120).",
           "a number of seconds"}}},
    };
    return table;
}

// Names match exactly, case included; nullptr means there is no such command.
const CommandEntry* findCommand(const QString& name)
{
    for (const CommandEntry& entry : commands()) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// Optional arguments are put in brackets, and [options] appears only when the table lists some:
// "lsn render [options] FILE", but "lsn digest [PASSWORD]".
QString synopsis(const CommandEntry& entry)
{
    QString line = QStringLiteral("lsn %1").arg(QLatin1String(entry.name));
    if (!entry.options.empty())
        line += QStringLiteral(" [options]");
    for (const PositionalEntry& positional : entry.positional)
        line += positional.optional ? QStringLiteral(" [%1]").arg(QLatin1String(positional.name))
                                    : QStringLiteral(" %1").arg(QLatin1String(positional.name));
    return line;
}

void printUsage(QTextStream& stream)
{
    stream << "usage: lsn COMMAND [options] ARGS...\n"
              "       lsn COMMAND --help | lsn --help | lsn --version\n\n"
              "commands:\n";
    // The negative width pads names on the right to 12 characters, the length of "export-video",
    // so the summaries line up. A longer name would push its own summary out of the column.
    for (const CommandEntry& entry : commands())
        stream << QStringLiteral("  %1  %2\n")
                      .arg(QLatin1String(entry.name), -12)
                      .arg(QLatin1String(entry.summary));
    stream << "\nexit codes: 0 ok, 1 a fault was found, 2 bad input or command line\n";
}

void setUp(QCommandLineParser& parser, const CommandEntry& entry)
{
    parser.setApplicationDescription(QString::fromUtf8(entry.summary));
    // A plain option that parse() merely records, so run() decides when help is shown and the
    // parser does not end the process itself.
    parser.addOption(QCommandLineOption({"h", "help"}, QStringLiteral("Show this help.")));
    for (const OptionEntry& option : entry.options) {
        // The value name is what makes Qt expect a value; without one the option is a flag, and a
        // following word would count as a positional argument.
        if (option.valueName)
            parser.addOption(QCommandLineOption(option.names, QString::fromUtf8(option.help),
                                                QString::fromLatin1(option.valueName)));
        else
            parser.addOption(QCommandLineOption(option.names, QString::fromUtf8(option.help)));
    }
    // An empty syntax string makes Qt show the plain name, so only optional arguments need the
    // bracketed form.
    for (const PositionalEntry& positional : entry.positional)
        parser.addPositionalArgument(
            QString::fromLatin1(positional.name), QString::fromUtf8(positional.help),
            positional.optional ? QStringLiteral("[%1]").arg(QLatin1String(positional.name))
                                : QString());
}

// The parser's help with our own first line.
QString helpText(const QCommandLineParser& parser, const CommandEntry& entry)
{
    QString text = parser.helpText();
    // The text kept starts at the line break itself, which together with the one added below
    // leaves a blank line between the usage line and the description.
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    return QStringLiteral("usage: ") + synopsis(entry) + QLatin1Char('\n') + text.mid(firstLineEnd);
}

// Parses the command's line into `parsed`; an error text when it is wrong.
std::optional<QString> parse(const CommandEntry& entry, const QStringList& args,
                             QCommandLineParser& parser, Arguments& parsed)
{
    // The parser skips its first argument as the program name, so one is put in front of the
    // command's own arguments.
    if (!parser.parse(QStringList{QStringLiteral("lsn")} + args)) {
        QString error = parser.errorText();
        // run() adds a hint in parentheses after the error, so the closing full stop is removed
        // first.
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        return error;
    }
    parsed.positional = parser.positionalArguments();
    // Counts the arguments that must be present; the size of the list is the upper limit. mkexe
    // therefore takes exactly 3, while digest takes 0 or 1.
    qsizetype required = 0;
    for (const PositionalEntry& positional : entry.positional)
        required += positional.optional ? 0 : 1;
    if (parsed.positional.size() < required ||
        parsed.positional.size() > qsizetype(entry.positional.size()))
        return QStringLiteral("usage: ") + synopsis(entry);
    for (const OptionEntry& option : entry.options) {
        const QString name = option.names.first();
        if (!parser.isSet(name))
            continue;
        // Flags go into a set, so repeating one changes nothing, unlike a repeated option with a
        // value, which is refused below.
        if (!option.valueName) {
            parsed.flags.insert(name);
            continue;
        }
        const QStringList values = parser.values(name);
        if (values.size() > 1)
            return QStringLiteral("--%1 is given more than once").arg(name);
        // The text is kept for number options too, so isSet() and text() work for them as well.
        parsed.texts.insert(name, values.first());
        if (option.number) {
            bool ok = false;
            // Only whole numbers pass: "--fps 2.5" is refused. Ranges are not checked here, so 0
            // and negative numbers reach the handler.
            const int value = values.first().toInt(&ok);
            // For "--page x" this gives "--page takes a page number counted from 1, not 'x'".
            if (!ok)
                return QStringLiteral("%1%2 takes %3, not '%4'")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name,
                         QString::fromUtf8(option.number), values.first());
            parsed.numbers.insert(name, value);
        }
    }
    return std::nullopt;
}

} // namespace

int Context::fail(const QString& message)
{
    // Messages quote what files hold; escaped, each stays one line.
    err << "lsn: " << terminalText(message) << '\n';
    err.flush();
    return kExitBadInput;
}

// When no temporary folder can be made, path_ stays empty while toStdout_ stays true; callers have
// to check path() before writing.
OutputFile::OutputFile(const QString& requested, Context& context)
    : context_(context), toStdout_(requested == QLatin1String("-"))
{
    if (!toStdout_) {
        path_ = requested;
        return;
    }
    QTemporaryDir folder;
    if (!folder.isValid())
        return;
    // The local QTemporaryDir would delete the folder at the end of this constructor. Turning that
    // off hands the folder to folder_, and the destructor removes it.
    folder.setAutoRemove(false);
    folder_ = folder.path();
    path_ = QDir(folder_).filePath(QStringLiteral("output"));
}

OutputFile::~OutputFile()
{
    // folder_ is set only for standard output, so a file written to a named path is left in place.
    // The test matters because an empty QDir path means the current directory, which must not be
    // removed.
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

// Call it after the command has closed its output, since the file is read back from disk. For a
// named path there is nothing left to do.
bool OutputFile::finish()
{
    if (!toStdout_)
        return true;
    QFile file(path_);
    if (!context_.io.out || !file.open(QIODevice::ReadOnly))
        return false;
    // Text already buffered in the stream has to leave before the raw bytes, which go to the
    // device directly and would otherwise overtake it.
    context_.out.flush();
    while (!file.atEnd()) {
        // Copies at most 1 MiB at a time, so a 2.5 MiB file goes out in three pieces and is never
        // held whole in memory. An empty read before the end is a read error; a short write also
        // counts as failure.
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty() || context_.io.out->write(chunk) != chunk.size())
            return false;
    }
    return true;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err, Io io)
{
    Context context{out, err, io};
    // Asking for help is a success on standard output, but giving no arguments at all is an error:
    // the same text goes to standard error with exit code 2.
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? kExitBadInput : kExitOk;
    }
    if (args.first() == "--version" || args.first() == "-v") {
        out << "lsn " << LSN_VERSION << '\n';
        out.flush();
        return kExitOk;
    }
    const CommandEntry* entry = findCommand(args.first());
    if (!entry)
        return context.fail(
            QStringLiteral("unknown command '%1' (see lsn --help)").arg(args.first()));
    QCommandLineParser parser;
    setUp(parser, *entry);
    Arguments parsed;
    const std::optional<QString> problem = parse(*entry, args.mid(1), parser, parsed);
    // Must come before the check of `problem`: "lsn render --help" has no FILE, so parse() reports
    // an error although the user only wants the help.
    if (parser.isSet(QStringLiteral("help"))) {
        out << helpText(parser, *entry);
        out.flush();
        return kExitOk;
    }
    if (problem)
        return context.fail(
            QStringLiteral("%1 (see lsn %2 --help)").arg(*problem, QLatin1String(entry->name)));
    // Handlers get here only with a line that passed parse(), so required arguments are present
    // and number options hold integers.
    const int code = entry->command(parsed, context);
    out.flush();
    err.flush();
    return code;
}

} // namespace lsn::cli
