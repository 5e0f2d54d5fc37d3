/*
 * Rewrites "name|patterns" pairs as filters for Qt's dialogs, tidying each pattern list and
 * putting it in parentheses after the name.
 */
#include "apps/player/FileFilter.h"

namespace lsn::player {

namespace {

QString blankSeparated(const QString& patterns)
{
    QStringList parts = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString qtFilter(const QString& name, const QString& patterns)
{
    const QString list = blankSeparated(patterns);
    const QString trimmed = name.trimmed();
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
    // "Art(*.a;*.b)" becomes "Art(*.a *.b)"; a name that starts with its only parenthesis has a
    // list appended instead.
    if (trimmed.endsWith(QLatin1Char(')')) && open > 0)
        return trimmed.left(open) + QLatin1Char('(') + list + QLatin1Char(')');
    return trimmed + QStringLiteral(" (") + list + QLatin1Char(')');
}

} // namespace

QStringList qtFileFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Patterns made up of blanks and semicolons would leave empty parentheses, so the pair is
        // left out.
        if (blankSeparated(parts[i + 1]).isEmpty())
            continue;
        filters << qtFilter(parts[i], parts[i + 1]);
    }
    return filters;
}

} // namespace lsn::player
