/*
 * Rebuilds a page's event and audio streams from a journal, keeping what comes before the first
 * damage. The header is checked first, and a failure there sets the problem and ends the read
 * before a chunk is touched. Chunks are then applied in file order; the first one that is cut,
 * fails its checksum or does not parse ends the loop, with the earlier ones kept. Such a stop is
 * told through the tail, the error text and the dropped byte count, while the problem stays as the
 * header left it.
 */
#include "core/record/JournalReader.h"

#include "core/format/StreamZLibListV3.h"

#include <QFile>
#include <QTimeZone>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace lsn {

namespace {

// Passing an earlier result as `crc` continues that checksum, so two separate buffers give the
// same value as their bytes joined together.
quint32 crcOf(const char* data, qint64 size, quint32 crc = 0)
{
    return static_cast<quint32>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data), static_cast<size_t>(size)));
}

// Reads little-endian values from a buffer without passing its end.
class Cursor
{
public:
    Cursor(const char* data, qint64 size) : data_(data), size_(size) {}
    template <typename T> bool take(T& value)
    {
        // Comparing with what remains, rather than adding to the position, keeps the position
        // within the size. On failure neither the value nor the position changes.
        if (size_ - at_ < qint64(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(data_ + at_);
        at_ += qint64(sizeof(T));
        return true;
    }
    bool takeText(QString& text)
    {
        quint16 length = 0;
        // When the text itself is short, its two length bytes are already consumed, so a caller
        // must give up after false rather than try another read.
        if (!take(length) || size_ - at_ < length)
            return false;
        text = QString::fromUtf8(data_ + at_, length);
        at_ += length;
        return true;
    }
    bool skip(qint64 count)
    {
        if (size_ - at_ < count)
            return false;
        at_ += count;
        return true;
    }
    bool takeBytes(QByteArray& bytes, quint32 length)
    {
        if (size_ - at_ < qint64(length))
            return false;
        // Makes a deep copy, so the result outlives the buffer being read.
        bytes = QByteArray(data_ + at_, length);
        at_ += length;
        return true;
    }
    bool atEnd() const { return at_ == size_; }

private:
    const char* data_;
    qint64 size_;
    qint64 at_ = 0;
};

// Takes the contents by value and changes two fields, so what was learned before the refusal, such
// as the file size or format version, still reaches the caller.
JournalContents refused(JournalContents contents, JournalProblem problem, const QString& why)
{
    contents.problem = problem;
    contents.error = why;
    return contents;
}

// On false the texts may already be filled, but date, page size and colour are set only once the
// whole body has been read.
bool parseHeaderBody(const QByteArray& body, JournalHeader& header)
{
    Cursor cursor(body.constData(), body.size());
    qint64 created = 0;
    qint32 width = 0, height = 0;
    quint8 color = 0;
    if (!cursor.take(created) || !cursor.take(width) || !cursor.take(height) ||
        !cursor.take(color) || !cursor.skip(3) || !cursor.takeText(header.programVersion) ||
        !cursor.takeText(header.coursewarePath))
        return false;
    header.created = QDateTime::fromMSecsSinceEpoch(created, QTimeZone::utc());
    header.pageSize = QSize(width, height);
    header.colorIndex = color;
    return true;
}

// Reads the header from `file`; on success the file stands at the first chunk.
JournalContents readHeader(QIODevice& file)
{
    JournalContents contents;
    contents.fileSize = file.size();
    if (contents.fileSize == 0)
        return refused(contents, JournalProblem::Empty, QStringLiteral("the journal is empty"));
    const QByteArray fixed = file.read(JournalFormat::kHeaderFixedSize);
    // A file shorter than the magic is still known by the bytes it has.
    const qint64 compared = std::min<qint64>(fixed.size(), JournalFormat::kMagic.size());
    // A file holding just "LSN" matches on its three bytes and goes on to be reported as a cut
    // header; one starting with other bytes is not a journal at all.
    if (std::memcmp(fixed.constData(), JournalFormat::kMagic.data(),
                    static_cast<size_t>(compared)) != 0)
        return refused(contents, JournalProblem::NotAJournal,
                       QStringLiteral("not a recording journal"));
    if (fixed.size() < JournalFormat::kHeaderFixedSize)
        return refused(contents, JournalProblem::HeaderCut,
                       QStringLiteral("the journal is cut inside its header"));
    const quint32 version = qFromLittleEndian<quint32>(fixed.constData() + 8);
    // Stored before the check, so a refused journal still tells which version it has.
    contents.header.formatVersion = version;
    if (version != JournalFormat::kVersion)
        return refused(contents, JournalProblem::OtherVersion,
                       QStringLiteral("journal format version %1 is not readable here (this "
                                      "program reads version %2)")
                           .arg(version)
                           .arg(JournalFormat::kVersion));
    const quint32 bodySize = qFromLittleEndian<quint32>(fixed.constData() + 12);
    // The length is not yet covered by a verified checksum, so it is bounded before it decides how
    // much to read.
    if (bodySize > JournalFormat::kMaxHeaderBody)
        return refused(contents, JournalProblem::HeaderDamaged,
                       QStringLiteral("the journal's header is damaged"));
    const QByteArray rest = file.read(qint64(bodySize) + JournalFormat::kCrcSize);
    if (rest.size() < qint64(bodySize) + JournalFormat::kCrcSize)
        return refused(contents, JournalProblem::HeaderCut,
                       QStringLiteral("the journal is cut inside its header"));
    const QByteArray body = rest.left(bodySize);
    const quint32 stored = qFromLittleEndian<quint32>(rest.constData() + bodySize);
    // The checksum is compared first; the body is parsed only when it matches.
    if (crcOf((fixed + body).constData(), fixed.size() + body.size()) != stored ||
        !parseHeaderBody(body, contents.header))
        return refused(contents, JournalProblem::HeaderDamaged,
                       QStringLiteral("the journal's header is damaged"));
    return contents;
}

// Applies one chunk's payload; false when its lengths do not add up or the
// streams would grow past what a page holds.
bool applyChunk(quint8 kind, const QByteArray& payload, JournalContents& contents)
{
    if (kind != JournalFormat::kSnapshot && kind != JournalFormat::kAppend)
        return false;
    Cursor cursor(payload.constData(), payload.size());
    quint32 eventSize = 0, audioSize = 0;
    QByteArray events, audio;
    // The two lengths must use up the payload exactly: 5 event bytes and 3 audio bytes need 4 + 5
    // + 4 + 3 = 16 bytes, and a 17th makes the chunk invalid.
    if (!cursor.take(eventSize) || !cursor.takeBytes(events, eventSize) ||
        !cursor.take(audioSize) || !cursor.takeBytes(audio, audioSize) || !cursor.atEnd())
        return false;
    const bool snapshot = kind == JournalFormat::kSnapshot;
    // A snapshot replaces the streams, so its totals start from zero instead of from what has been
    // gathered.
    const qint64 eventTotal = (snapshot ? 0 : contents.events.size()) + events.size();
    const qint64 audioTotal = (snapshot ? 0 : contents.audio.size()) + audio.size();
    // Tested before the contents are changed, so a refused chunk leaves the streams of the earlier
    // chunks intact.
    if (eventTotal > kPageExpandBudget || audioTotal > kMaxPageVoiceBytes)
        return false;
    if (snapshot) {
        contents.events = events;
        contents.audio = audio;
    } else {
        contents.events += events;
        contents.audio += audio;
    }
    return true;
}

QString tailText(JournalTail tail)
{
    switch (tail) {
    case JournalTail::CutChunk:
        return QStringLiteral("the journal ends inside a chunk");
    case JournalTail::BadCrc:
        return QStringLiteral("a chunk does not match its CRC");
    case JournalTail::BadLayout:
        return QStringLiteral("a chunk's lengths do not add up");
    case JournalTail::Whole:
        break;
    }
    return {};
}

} // namespace

JournalContents readJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        JournalContents contents;
        return refused(contents, JournalProblem::Unreadable, file.errorString());
    }
    return readJournal(file);
}

// The device must already be open and stand at the journal's first byte; its size and position are
// both used to find where chunks end.
JournalContents readJournal(QIODevice& file)
{
    JournalContents contents = readHeader(file);
    if (!contents.ok())
        return contents;
    // Moves forward only after a chunk has been applied, so it marks the end of the last good
    // chunk even when the device has read further.
    qint64 at = file.pos();
    while (at < contents.fileSize) {
        const qint64 left = contents.fileSize - at;
        const QByteArray head = file.read(JournalFormat::kChunkHeaderSize);
        if (head.size() < JournalFormat::kChunkHeaderSize) {
            contents.tail = JournalTail::CutChunk;
            break;
        }
        const quint8 kind = static_cast<quint8>(head[0]);
        const quint32 payloadSize = qFromLittleEndian<quint32>(head.constData() + 4);
        // Widened to 64 bits before adding, so a payload length near the 32-bit limit cannot wrap
        // round to a small chunk.
        const qint64 chunkSize =
            JournalFormat::kChunkHeaderSize + qint64(payloadSize) + JournalFormat::kCrcSize;
        // Checked before the payload is read, so a damaged length does not cause a huge
        // allocation. A payload length of 100 needs 8 + 100 + 4 = 112 bytes; with 60 left the
        // chunk counts as cut.
        if (chunkSize > left) {
            contents.tail = JournalTail::CutChunk;
            break;
        }
        const QByteArray rest = file.read(qint64(payloadSize) + JournalFormat::kCrcSize);
        if (rest.size() != qint64(payloadSize) + JournalFormat::kCrcSize) {
            contents.tail = JournalTail::CutChunk;
            break;
        }
        const QByteArray payload = rest.left(payloadSize);
        const quint32 stored = qFromLittleEndian<quint32>(rest.constData() + payloadSize);
        // The inner call covers the chunk header and seeds the outer one, so damage to the kind,
        // the zero bytes or the length is caught too.
        const quint32 crc =
            crcOf(payload.constData(), payload.size(), crcOf(head.constData(), head.size()));
        if (crc != stored) {
            contents.tail = JournalTail::BadCrc;
            break;
        }
        if (!applyChunk(kind, payload, contents)) {
            contents.tail = JournalTail::BadLayout;
            break;
        }
        ++contents.chunks;
        at += chunkSize;
    }
    // Zero when every chunk was applied. If the last good chunk ended at 940 in a file of 1000
    // bytes, 60 are dropped, including any chunks after the bad one.
    contents.droppedBytes = contents.fileSize - at;
    if (contents.tail != JournalTail::Whole)
        contents.error = QStringLiteral("%1; its last %2 bytes were dropped")
                             .arg(tailText(contents.tail))
                             .arg(contents.droppedBytes);
    return contents;
}

} // namespace lsn
