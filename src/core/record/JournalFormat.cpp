/*
 * Turns a journal header into its bytes. The body is built first because its length is written
 * ahead of it; magic, version, length and body are then joined, and the checksum is taken over all
 * of them before it is appended as the last four bytes.
 */
#include "core/record/JournalFormat.h"

#include <QtEndian>
#include <zlib.h>

namespace lsn {

namespace {

template <typename T> void put(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(value, raw);
    bytes.append(raw, sizeof(T));
}

// A text of at most 64 KiB - 1 bytes, cut at a character boundary.
void putText(QByteArray& bytes, const QString& text)
{
    QString kept = text;
    QByteArray utf8 = kept.toUtf8();
    while (utf8.size() > 0xFFFF) {
        kept.chop(1);
        utf8 = kept.toUtf8();
    }
    put<quint16>(bytes, static_cast<quint16>(utf8.size()));
    bytes.append(utf8);
}

} // namespace

QByteArray encodeJournalHeader(const JournalHeader& header)
{
    QByteArray body;
    // An invalid creation time is written as 0, which reads back as the start of the epoch.
    put<qint64>(body, header.created.isValid() ? header.created.toMSecsSinceEpoch() : 0);
    put<qint32>(body, header.pageSize.width());
    put<qint32>(body, header.pageSize.height());
    body.append(static_cast<char>(header.colorIndex & 0xFF));
    body.append(3, '\0');
    putText(body, header.programVersion);
    putText(body, header.coursewarePath);

    // The magic has no terminating zero, so its size is passed explicitly.
    QByteArray bytes(JournalFormat::kMagic.data(), JournalFormat::kMagic.size());
    put<quint32>(bytes, header.formatVersion);
    put<quint32>(bytes, static_cast<quint32>(body.size()));
    bytes.append(body);
    put<quint32>(bytes,
                 static_cast<quint32>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()))));
    return bytes;
}

} // namespace lsn
