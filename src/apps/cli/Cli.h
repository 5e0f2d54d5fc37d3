#pragma once

#include <QStringList>
#include <QTextStream>

// The lsn command-line tool. Exit codes: 0 success; 1 a check found a fault
// (verify) or there was nothing to extract; 2 a missing or malformed input or
// a bad command line, with one line on standard error.
namespace lsn::cli {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitBadInput = 2;

struct Context
{
    QTextStream& out;
    QTextStream& err;

    // Prints one line to standard error and gives kExitBadInput.
    int fail(const QString& message);
};

using Command = int (*)(const QStringList& args, Context& context);

// Runs `args` (without the program name) and returns the exit code.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

int infoCommand(const QStringList& args, Context& context);
int verifyCommand(const QStringList& args, Context& context);
int lsnpCommand(const QStringList& args, Context& context);
int mkexeCommand(const QStringList& args, Context& context);
int extractCommand(const QStringList& args, Context& context);
int batchLsnpCommand(const QStringList& args, Context& context);
int digestCommand(const QStringList& args, Context& context);
int voiceCommand(const QStringList& args, Context& context);
int renderCommand(const QStringList& args, Context& context);
int playCommand(const QStringList& args, Context& context);

} // namespace lsn::cli
