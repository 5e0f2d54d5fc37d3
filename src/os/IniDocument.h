#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace lsn {

// An ini file held as its raw lines, in code page 936, edited in place.
//
// The file is shared with the authoring program and may have been written by
// the older Windows programs, so it stays code page 936 and follows the
// reading rules of the Windows profile functions: sections and keys compare
// without regard to case, the first section of a name and the first key in it
// win, a value is trimmed and loses one pair of enclosing quotes. Lines this
// class does not change (other sections, comments, unreadable lines) are
// written back byte for byte.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);

    // The value of `key` in `section`; nothing when either is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets `key` in `section`, adding the key or the section when missing.
    // Values with leading or trailing blanks, or enclosed in matching quotes,
    // are quoted so they read back unchanged. Returns false, leaving the
    // document as it was, for a key that is not printable ASCII without '=',
    // '[', ']' and ';', or a value holding a line break or a zero character
    // (either would let one value plant other lines) or a character code page
    // 936 cannot represent (it would be stored as '?').
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Removes `key` from `section`; false when it was not there.
    bool remove(const QString& section, const QString& key);

    QByteArray toBytes() const;

private:
    struct Location
    {
        qsizetype sectionLine = -1; // header line of the section, -1 when missing
        qsizetype keyLine = -1;     // line of the key, -1 when missing
        qsizetype insertAt = -1;    // where a new key of the section goes
    };

    Location locate(const QString& section, const QString& key) const;
    QByteArray carriageReturn() const;

    QList<QByteArray> lines_; // without their '\n'; a '\r' before it is kept
};

} // namespace lsn
