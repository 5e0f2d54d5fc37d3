#pragma once

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <optional>

class QIODevice;

// The lsn command-line tool. Exit codes: 0 success; 1 a check found a fault
// (verify) or there was nothing to extract; 2 a missing or malformed input or
// a bad command line, with one line on standard error.
namespace lsn::cli {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitBadInput = 2;

// The byte streams behind standard input and output, for the commands that
// read a password or write a file's bytes to standard output ("-o -").
struct Io
{
    QIODevice* in = nullptr;
    QIODevice* out = nullptr;
};

struct Context
{
    QTextStream& out;
    QTextStream& err;
    Io io;

    // Prints one line to standard error and gives kExitBadInput.
    int fail(const QString& message);
};

// A command's line once parsed and checked against the command's options:
// every number option holds a number.
struct Arguments
{
    QStringList positional;
    QSet<QString> flags;          // options without a value that were given
    QMap<QString, QString> texts; // options with a value, by long name
    QMap<QString, int> numbers;   // the number options among them

    bool isSet(const QString& name) const { return flags.contains(name) || texts.contains(name); }
    QString text(const QString& name) const { return texts.value(name); }
    std::optional<int> number(const QString& name) const
    {
        const auto found = numbers.constFind(name);
        return found == numbers.constEnd() ? std::nullopt : std::optional<int>(*found);
    }
};

using Command = int (*)(const Arguments& args, Context& context);

// Runs `args` (without the program name) and returns the exit code.
int run(const QStringList& args, QTextStream& out, QTextStream& err, Io io = {});

// Where a command writes its one output file: the named path, or for "-" a
// file in a private temporary folder whose bytes go to standard output once
// the command has written it.
class OutputFile
{
public:
    OutputFile(const QString& requested, Context& context);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool toStandardOutput() const { return toStdout_; }
    // The path to write; empty when no temporary folder could be made.
    QString path() const { return path_; }
    // The name to show in messages.
    QString name() const { return toStdout_ ? QStringLiteral("standard output") : path_; }
    // Sends a standard-output file on; false when that fails.
    bool finish();

private:
    Context& context_;
    bool toStdout_ = false;
    QString folder_;
    QString path_;
};

int infoCommand(const Arguments& args, Context& context);
// `lsn info` of a notes file (.lsnn) or artwork (.lsnf); nothing for other files.
std::optional<int> inspectNotesOrArtwork(const QString& path, bool json, Context& context);
int verifyCommand(const Arguments& args, Context& context);
int lsnpCommand(const Arguments& args, Context& context);
int mkexeCommand(const Arguments& args, Context& context);
int extractCommand(const Arguments& args, Context& context);
int batchLsnpCommand(const Arguments& args, Context& context);
int digestCommand(const Arguments& args, Context& context);
int voiceCommand(const Arguments& args, Context& context);
int renderCommand(const Arguments& args, Context& context);
int playCommand(const Arguments& args, Context& context);
int recoverCommand(const Arguments& args, Context& context);
int importCommand(const Arguments& args, Context& context);
int exportPdfCommand(const Arguments& args, Context& context);
int exportVideoCommand(const Arguments& args, Context& context);

} // namespace lsn::cli
