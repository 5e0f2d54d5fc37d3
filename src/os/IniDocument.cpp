#include "os/IniDocument.h"

#include "core/text/GbkCodec.h"

namespace lsn {

namespace {

QString decodedLine(const QByteArray& raw)
{
    // A line holding a zero byte is damaged: it names no section and no key,
    // and is written back as it was, so the lines around it still count.
    if (raw.contains('\0'))
        return {};
    QByteArrayView view(raw);
    if (view.endsWith('\r'))
        view.chop(1);
    return decodeGbk(view);
}

// Only spaces and tabs, as the Windows profile functions trim: an ideographic
// space opening a Chinese text is part of the value.
QString trimBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The section a header line names, or nothing for any other line. Decoding
// first matters: a GBK trail byte may be '[' or ']'.
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = trimBlanks(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimBlanks(trimmed.mid(1, close - 1));
}

std::optional<QString> keyName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return trimBlanks(line.left(eq));
}

QString unquoted(const QString& raw)
{
    const QString value = trimBlanks(raw);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool validKey(const QString& key)
{
    if (key.isEmpty() || trimBlanks(key) != key)
        return false;
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('=') ||
            c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

std::optional<QByteArray> encodedValue(const QString& value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull())
            return std::nullopt;
    }
    QString stored = value;
    if (unquoted(value) != value)
        stored = QLatin1Char('"') + value + QLatin1Char('"');
    bool ok = false;
    QByteArray bytes = encodeGbk(stored, &ok);
    if (!ok)
        return std::nullopt;
    return bytes;
}

} // namespace

// A missing line end after the last line is added, in the file's own style, so
// lines appended later do not run into it; unchanged files are never written.
IniDocument::IniDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    lines_ = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines_.removeLast(); // split leaves an empty piece after the last '\n'
    else if (!lines_.back().endsWith('\r'))
        lines_.back().append(carriageReturn());
}

IniDocument::Location IniDocument::locate(const QString& section, const QString& key) const
{
    Location where;
    bool inSection = false;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString line = decodedLine(lines_[i]);
        if (const auto name = sectionName(line)) {
            if (inSection)
                break; // only the first section of the name counts
            inSection = sameName(*name, section);
            if (inSection) {
                where.sectionLine = i;
                where.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimBlanks(line).isEmpty())
            where.insertAt = i + 1;
        const auto name = keyName(line);
        if (name && sameName(*name, key)) {
            where.keyLine = i;
            break;
        }
    }
    return where;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Location where = locate(section, key);
    if (where.keyLine < 0)
        return std::nullopt;
    const QString line = decodedLine(lines_[where.keyLine]);
    return unquoted(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const std::optional<QByteArray> encoded = encodedValue(value);
    if (!validKey(key) || !validKey(section) || !encoded)
        return false;
    const QByteArray line = key.toLatin1() + '=' + *encoded;
    const Location where = locate(section, key);
    const QByteArray cr = carriageReturn();
    if (where.keyLine >= 0) {
        const bool hadCr = lines_[where.keyLine].endsWith('\r');
        lines_[where.keyLine] = line + (hadCr ? "\r" : "");
        return true;
    }
    if (where.sectionLine >= 0) {
        lines_.insert(where.insertAt, line + cr);
    } else {
        if (!lines_.isEmpty() && !trimBlanks(decodedLine(lines_.back())).isEmpty())
            lines_.append(cr);
        lines_.append('[' + section.toLatin1() + ']' + cr);
        lines_.append(line + cr);
    }
    return true;
}

bool IniDocument::remove(const QString& section, const QString& key)
{
    const Location where = locate(section, key);
    if (where.keyLine < 0)
        return false;
    lines_.removeAt(where.keyLine);
    return true;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const QByteArray& line : lines_)
        out += line + '\n';
    return out;
}

// Files that came from Windows keep their CRLF line ends in the lines we add.
QByteArray IniDocument::carriageReturn() const
{
    if (!lines_.isEmpty() && lines_.front().endsWith('\r'))
        return QByteArrayLiteral("\r");
    return {};
}

} // namespace lsn
