#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>

// The recording journal file: what the editor appends, once a second, of the
// page being recorded, so that a crash loses at most the last second.
//
// Layout (little-endian):
//   header   magic (8 bytes), format version (u32), body length (u32), body,
//            CRC-32 of everything before it (u32)
//   body     creation time (i64, ms since the epoch, UTC), page width and
//            height (i32 each), colour index (u8), 3 zero bytes, program
//            version and courseware path (u16 length + UTF-8 each)
//   chunks   kind (u8), 3 zero bytes, payload length (u32), payload,
//            CRC-32 of kind to payload end (u32)
//   payload  event bytes (u32 length + bytes), audio bytes (u32 length + bytes)
// A snapshot chunk holds the page's whole streams and replaces what came
// before; an append chunk holds what the streams gained since the chunk
// before it.
namespace lsn {

namespace JournalFormat {
constexpr std::array<char, 8> kMagic = {'L', 'S', 'N', 'J', 'R', 'N', 'L', '\x1a'};
constexpr quint32 kVersion = 1;
constexpr qint64 kHeaderFixedSize = 16; // magic, version, body length
constexpr qint64 kMaxHeaderBody = 64 * 1024;
constexpr qint64 kChunkHeaderSize = 8; // kind, zeros, payload length
constexpr qint64 kCrcSize = 4;
constexpr quint8 kSnapshot = 1;
constexpr quint8 kAppend = 2;
// File name extension of journals in the state folder.
inline QString suffix()
{
    return QStringLiteral("lsnj");
}
} // namespace JournalFormat

// What a journal says about the recording it holds.
struct JournalHeader
{
    quint32 formatVersion = JournalFormat::kVersion;
    QString programVersion;
    QDateTime created; // UTC
    QSize pageSize;
    int colorIndex = 39;
    QString coursewarePath; // empty for a courseware never saved
};

// The header's bytes, CRC included.
QByteArray encodeJournalHeader(const JournalHeader& header);

} // namespace lsn
