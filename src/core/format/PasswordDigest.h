#pragma once

#include <QByteArray>
#include <QString>

namespace lsn {

// Removes leading and trailing blanks (every character up to U+0020): they
// are never part of a courseware password.
QString trimPassword(const QString& password);

// The stored form of a courseware password: the 32 lowercase hex digits of
// MD5 of the 32 lowercase hex digits of MD5 of the trimmed password's code
// page 936 bytes. Empty for an empty (or all-blank) password.
QByteArray PasswordDigest(const QString& password);

// Whether a typed password opens a courseware whose header holds `stored`.
// A courseware without a digest needs no password; an empty or cancelled
// entry never matches a non-empty digest.
bool PasswordMatches(const QString& typed, const QByteArray& stored);

} // namespace lsn
