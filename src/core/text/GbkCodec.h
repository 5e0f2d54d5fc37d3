#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every text that sits on disk or on the wire is code page 936 (GBK); inside
// the program it is QString. These helpers are the only place that converts.
namespace lsn {

// Decodes GBK bytes. A byte sequence that is not valid GBK becomes U+FFFD and
// sets *ok to false; the rest of the text is still decoded.
QString decodeGbk(QByteArrayView bytes, bool* ok = nullptr);

// Decodes a fixed-width, zero-padded text field: the bytes up to the first
// zero byte or up to `width` bytes, whichever comes first.
QString decodeGbkField(const char* field, qsizetype width, bool* ok = nullptr);

// Encodes to GBK. Characters GBK cannot represent become '?' and set *ok to
// false.
QByteArray encodeGbk(const QString& text, bool* ok = nullptr);

// Length of the longest prefix of `bytes` of at most `maxBytes` bytes that
// does not split a double-byte character.
qsizetype gbkPrefixLength(QByteArrayView bytes, qsizetype maxBytes);

// Writes `text` into a fixed field of `fieldSize` bytes: at most `maxBytes`
// bytes of text (cut at a character boundary), the rest zero.
void writeGbkField(char* field, qsizetype fieldSize, const QString& text, qsizetype maxBytes);

} // namespace lsn
