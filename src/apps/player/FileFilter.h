#pragma once

#include <QString>
#include <QStringList>

namespace lsn::player {

// Converts a filter written as "name|patterns|name|patterns" (patterns
// separated by ";") into the filters of Qt's file dialogs, one per pair,
// "name (pattern pattern ...)": Qt reads the patterns from the last
// parentheses and splits them at blanks only. A name that already ends in a
// parenthesised list has that list rewritten, so the dialog shows the same
// name with the same patterns. A trailing name without patterns is dropped.
QStringList qtFileFilters(const QString& filter);

} // namespace lsn::player
