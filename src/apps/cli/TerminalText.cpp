#include "apps/cli/TerminalText.h"

#include <QJsonDocument>

namespace lsn::cli {

namespace {

bool reordersOrBreaksLines(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 ||
           c == 0x2029 || c == 0x200E || c == 0x200F || c == 0x061C;
}

bool leftByJsonWriter(char16_t c)
{
    return c == 0x7F || (c >= 0x80 && c <= 0x9F) || reordersOrBreaksLines(c);
}

void appendHex(QString& into, const char* prefix, unsigned value, int digits)
{
    into += QLatin1String(prefix);
    into += QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString terminalText(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\n':
            escaped += QLatin1String("\\n");
            continue;
        case u'\r':
            escaped += QLatin1String("\\r");
            continue;
        case u'\t':
            escaped += QLatin1String("\\t");
            continue;
        case u'\\':
            escaped += QLatin1String("\\\\");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F)
            appendHex(escaped, "\\x", c, 2);
        else if (leftByJsonWriter(c))
            appendHex(escaped, "\\u", c, 4);
        else
            escaped += qc;
    }
    return escaped;
}

QString terminalJson(const QJsonDocument& document)
{
    const QString json = QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    QString escaped;
    escaped.reserve(json.size());
    // Outside strings JSON holds only ASCII punctuation, digits and spaces:
    // each character escaped here is inside a string.
    for (const QChar qc : json) {
        if (leftByJsonWriter(qc.unicode()))
            appendHex(escaped, "\\u", qc.unicode(), 4);
        else
            escaped += qc;
    }
    return escaped;
}

} // namespace lsn::cli
