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

// Whether `text` is safe on a terminal: no control character but the
// newlines that end its lines.
inline bool terminalSafe(const QString& text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c != u'\n' && (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)))
            return false;
    }
    return true;
}

} // namespace lsn::test
