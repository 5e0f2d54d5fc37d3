/*
 * Turns a typed password into a comparable digest by trimming, encoding and hashing it twice, then
 * compares that with the stored bytes.
 */
#include "core/format/PasswordDigest.h"

#include "core/text/GbkCodec.h"

#include <QCryptographicHash>

namespace lsn {

QString trimPassword(const QString& password)
{
    qsizetype begin = 0;
    qsizetype end = password.size();
    while (begin < end && password.at(begin).unicode() <= 0x20)
        ++begin;
    // An all-blank text has already brought begin up to end, so this loop stops at once and the
    // result is empty; inner blanks stay.
    while (end > begin && password.at(end - 1).unicode() <= 0x20)
        --end;
    return password.mid(begin, end - begin);
}

QByteArray PasswordDigest(const QString& password)
{
    const QString trimmed = trimPassword(password);
    if (trimmed.isEmpty())
        return {};
    const QByteArray first =
        QCryptographicHash::hash(encodeGbk(trimmed), QCryptographicHash::Md5).toHex();
    return QCryptographicHash::hash(first, QCryptographicHash::Md5).toHex();
}

bool PasswordMatches(const QString& typed, const QByteArray& stored)
{
    if (stored.isEmpty())
        return true;
    const QByteArray digest = PasswordDigest(typed);
    return !digest.isEmpty() && digest == stored;
}

} // namespace lsn
