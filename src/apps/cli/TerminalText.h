#pragma once

#include <QString>
#include <QStringView>

namespace lsn::cli {

// A string from a file (a courseware path kept in a journal, a page title, a
// text record, a converter's message) made safe to print on a terminal: each
// control character is written out as an escape, so the text stays on its
// line and cannot move the cursor, retitle the window or hide what follows.
// Newline, carriage return and tab become \n, \r and \t; other C0 controls,
// DEL and C1 controls \xHH; the characters that reorder or break lines
// (bidirectional overrides and isolates, line and paragraph separators)
// \uHHHH; a backslash \\, so that an escape is never ambiguous. Everything
// else, Chinese included, is kept as it is.
QString terminalText(QStringView text);

} // namespace lsn::cli
