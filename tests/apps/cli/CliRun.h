#pragma once

#include "apps/cli/Cli.h"

#include <QStringList>
#include <QTextStream>

namespace lsn::test {

// One in-process run of the `lsn` tool: its exit code and what it printed.
struct CliRun
{
    int code;
    QString out;
    QString err;
};

inline CliRun runLsn(const QStringList& args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = cli::run(args, outStream, errStream);
    return {code, out, err};
}

} // namespace lsn::test
