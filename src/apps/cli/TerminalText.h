#pragma once

#include <QString>
#include <QStringView>

class QJsonDocument;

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

// A JSON document, indented, as text for a terminal. The JSON writer escapes
// the C0 controls in strings but leaves DEL, the C1 controls and the
// reordering characters as they are; those are written as \uHHHH, which any
// JSON reader takes back as the same string.
QString terminalJson(const QJsonDocument& document);

} // namespace lsn::cli
