#include "core/record/JournalReader.h"

#include "core/audio/VoiceFormat.h"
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
        if (size_ - at_ < qint64(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(data_ + at_);
        at_ += qint64(sizeof(T));
        return true;
    }
    bool takeText(QString& text)
    {
        quint16 length = 0;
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

private:
    const char* data_;
    qint64 size_;
    qint64 at_ = 0;
};

template <typename Result>
Result refused(Result contents, JournalProblem problem, const QString& why)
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
template <typename Result> Result readJournalHeader(QIODevice& file)
{
    Result contents;
    contents.fileSize = file.size();
    if (contents.fileSize == 0)
        return refused(contents, JournalProblem::Empty, QStringLiteral("the journal is empty"));
    const QByteArray fixed = file.read(JournalFormat::kHeaderFixedSize);
    // A file shorter than the magic is still known by the bytes it has.
    const qint64 compared = std::min<qint64>(fixed.size(), JournalFormat::kMagic.size());
    if (std::memcmp(fixed.constData(), JournalFormat::kMagic.data(),
                    static_cast<size_t>(compared)) != 0)
        return refused(contents, JournalProblem::NotAJournal,
                       QStringLiteral("not a recording journal"));
    if (fixed.size() < JournalFormat::kHeaderFixedSize)
        return refused(contents, JournalProblem::HeaderCut,
                       QStringLiteral("the journal is cut inside its header"));
    const quint32 version = qFromLittleEndian<quint32>(fixed.constData() + 8);
    contents.header.formatVersion = version;
    if (version != JournalFormat::kVersion)
        return refused(contents, JournalProblem::OtherVersion,
                       QStringLiteral("journal format version %1 is not readable here (this "
                                      "program reads version %2)")
                           .arg(version)
                           .arg(JournalFormat::kVersion));
    const quint32 bodySize = qFromLittleEndian<quint32>(fixed.constData() + 12);
    if (bodySize > JournalFormat::kMaxHeaderBody)
        return refused(contents, JournalProblem::HeaderDamaged,
                       QStringLiteral("the journal's header is damaged"));
    const QByteArray rest = file.read(qint64(bodySize) + JournalFormat::kCrcSize);
    if (rest.size() < qint64(bodySize) + JournalFormat::kCrcSize)
        return refused(contents, JournalProblem::HeaderCut,
                       QStringLiteral("the journal is cut inside its header"));
    const QByteArray body = rest.left(bodySize);
    const quint32 stored = qFromLittleEndian<quint32>(rest.constData() + bodySize);
    if (crcOf((fixed + body).constData(), fixed.size() + body.size()) != stored ||
        !parseHeaderBody(body, contents.header))
        return refused(contents, JournalProblem::HeaderDamaged,
                       QStringLiteral("the journal's header is damaged"));
    return contents;
}

// The lengths of one chunk: its head and the event length that opens its
// payload, which leaves the rest of the payload to the voice.
struct ChunkHead
{
    quint8 kind = 0;
    quint32 payload = 0;
    quint32 eventBytes = 0;
    qint64 audioBytes = 0;
    quint32 crc = 0; // of the chunk's bytes read so far
    qint64 size() const
    {
        return JournalFormat::kChunkHeaderSize + qint64(payload) + JournalFormat::kCrcSize;
    }
    bool snapshot() const { return kind == JournalFormat::kSnapshot; }
};

constexpr qint64 kLengthSize = 4; // each stream's length in the payload

bool readExactly(QIODevice& file, char* into, qint64 size)
{
    while (size > 0) {
        const qint64 got = file.read(into, size);
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

// Reads a chunk's head and event length. They are checked against the
// `left` bytes the file still has and against what a page holds, given the
// streams restored so far, before anything else of the chunk is read: a
// length is only trusted once the file and a page can both hold it.
JournalTail readChunkHead(QIODevice& file, qint64 left, qint64 eventsHeld, qint64 audioHeld,
                          ChunkHead& chunk)
{
    char head[JournalFormat::kChunkHeaderSize];
    if (!readExactly(file, head, sizeof head))
        return JournalTail::CutChunk;
    chunk.kind = static_cast<quint8>(head[0]);
    chunk.payload = qFromLittleEndian<quint32>(head + 4);
    if (chunk.kind != JournalFormat::kSnapshot && chunk.kind != JournalFormat::kAppend)
        return JournalTail::BadLayout;
    if (chunk.payload < 2 * kLengthSize)
        return JournalTail::BadLayout;
    if (chunk.size() > left)
        return JournalTail::CutChunk;
    const qint64 eventsBase = chunk.snapshot() ? 0 : eventsHeld;
    const qint64 audioBase = chunk.snapshot() ? 0 : audioHeld;
    const qint64 streamBytes = qint64(chunk.payload) - 2 * kLengthSize;
    // A restored page is loaded like any other: past this it would not open.
    if (eventsBase + audioBase + streamBytes > kPageExpandBudget)
        return JournalTail::TooLarge;
    char length[kLengthSize];
    if (!readExactly(file, length, sizeof length))
        return JournalTail::CutChunk;
    chunk.eventBytes = qFromLittleEndian<quint32>(length);
    if (chunk.eventBytes > streamBytes)
        return JournalTail::BadLayout;
    chunk.audioBytes = streamBytes - chunk.eventBytes;
    if (audioBase + chunk.audioBytes > kMaxPageVoiceBytes)
        return JournalTail::TooLarge;
    chunk.crc = crcOf(length, sizeof length, crcOf(head, sizeof head));
    return JournalTail::Whole;
}

// Reads `size` bytes onto the end of `into`, taking them into `crc` piece
// by piece as they arrive: no copy of the chunk is made beside the stream.
bool streamInto(QIODevice& file, QByteArray& into, qint64 size, quint32& crc)
{
    constexpr qint64 kPiece = qint64(1) << 20;
    const qint64 from = into.size();
    if (into.capacity() < from + size)
        // Appends come a second at a time: grow by doubling, never past a page.
        into.reserve(std::max(from + size, std::min(2 * from, kPageExpandBudget)));
    into.resize(from + size);
    for (qint64 at = from; at < from + size;) {
        const qint64 piece = std::min(kPiece, from + size - at);
        if (!readExactly(file, into.data() + at, piece))
            return false;
        crc = crcOf(into.constData() + at, piece, crc);
        at += piece;
    }
    return true;
}

JournalTail streamPayload(QIODevice& file, ChunkHead& chunk, QByteArray& events, QByteArray& audio)
{
    if (!streamInto(file, events, chunk.eventBytes, chunk.crc))
        return JournalTail::CutChunk;
    char length[kLengthSize];
    if (!readExactly(file, length, sizeof length))
        return JournalTail::CutChunk;
    chunk.crc = crcOf(length, sizeof length, chunk.crc);
    if (qFromLittleEndian<quint32>(length) != chunk.audioBytes)
        return JournalTail::BadLayout;
    if (!streamInto(file, audio, chunk.audioBytes, chunk.crc))
        return JournalTail::CutChunk;
    char stored[JournalFormat::kCrcSize];
    if (!readExactly(file, stored, sizeof stored))
        return JournalTail::CutChunk;
    return qFromLittleEndian<quint32>(stored) == chunk.crc ? JournalTail::Whole
                                                           : JournalTail::BadCrc;
}

// Reads a chunk's payload into the restored streams. A snapshot replaces
// them, an append extends them; a chunk that turns out cut or damaged
// leaves them as they were.
JournalTail applyPayload(QIODevice& file, ChunkHead& chunk, JournalContents& contents)
{
    QByteArray freshEvents, freshAudio;
    QByteArray& events = chunk.snapshot() ? freshEvents : contents.events;
    QByteArray& audio = chunk.snapshot() ? freshAudio : contents.audio;
    const qint64 eventsFrom = events.size(), audioFrom = audio.size();
    const JournalTail tail = streamPayload(file, chunk, events, audio);
    if (tail != JournalTail::Whole) {
        events.truncate(eventsFrom);
        audio.truncate(audioFrom);
        return tail;
    }
    if (chunk.snapshot()) {
        contents.events = std::move(freshEvents);
        contents.audio = std::move(freshAudio);
    }
    return JournalTail::Whole;
}

// Passes over a chunk's payload, reading only the voice's length.
JournalTail skipPayload(QIODevice& file, const ChunkHead& chunk, qint64 chunkStart)
{
    const qint64 audioLengthAt =
        chunkStart + JournalFormat::kChunkHeaderSize + kLengthSize + chunk.eventBytes;
    char length[kLengthSize];
    if (!file.seek(audioLengthAt) || !readExactly(file, length, sizeof length))
        return JournalTail::CutChunk;
    if (qFromLittleEndian<quint32>(length) != chunk.audioBytes)
        return JournalTail::BadLayout;
    return file.seek(chunkStart + chunk.size()) ? JournalTail::Whole : JournalTail::CutChunk;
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
    case JournalTail::TooLarge:
        return QStringLiteral("a chunk claims more than a page holds (%1 MiB of records and "
                              "voice, %2 s of voice)")
            .arg(kPageExpandBudget >> 20)
            .arg(kMaxPageVoiceBytes / AudioPacket::kBytes);
    case JournalTail::Whole:
        break;
    }
    return {};
}

template <typename Result> Result unreadable(const QFile& file)
{
    return refused(Result{}, JournalProblem::Unreadable, file.errorString());
}

template <typename Result> void describeTail(Result& contents, qint64 at)
{
    contents.droppedBytes = contents.fileSize - at;
    if (contents.tail != JournalTail::Whole)
        contents.error = QStringLiteral("%1; its last %2 bytes were dropped")
                             .arg(tailText(contents.tail))
                             .arg(contents.droppedBytes);
}

} // namespace

JournalContents readJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable<JournalContents>(file);
    return readJournal(file);
}

JournalContents readJournal(QIODevice& file)
{
    JournalContents contents = readJournalHeader<JournalContents>(file);
    if (!contents.ok())
        return contents;
    qint64 at = file.pos();
    while (at < contents.fileSize) {
        ChunkHead chunk;
        JournalTail tail = readChunkHead(file, contents.fileSize - at, contents.events.size(),
                                         contents.audio.size(), chunk);
        if (tail == JournalTail::Whole)
            tail = applyPayload(file, chunk, contents);
        if (tail != JournalTail::Whole) {
            contents.tail = tail;
            break;
        }
        ++contents.chunks;
        at += chunk.size();
    }
    describeTail(contents, at);
    return contents;
}

JournalOutline outlineJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable<JournalOutline>(file);
    return outlineJournal(file);
}

JournalOutline outlineJournal(QIODevice& file)
{
    JournalOutline outline = readJournalHeader<JournalOutline>(file);
    if (!outline.ok())
        return outline;
    qint64 at = file.pos();
    while (at < outline.fileSize) {
        ChunkHead chunk;
        JournalTail tail = readChunkHead(file, outline.fileSize - at, outline.eventBytes,
                                         outline.audioBytes, chunk);
        if (tail == JournalTail::Whole)
            tail = skipPayload(file, chunk, at);
        if (tail != JournalTail::Whole) {
            outline.tail = tail;
            break;
        }
        outline.eventBytes = (chunk.snapshot() ? 0 : outline.eventBytes) + chunk.eventBytes;
        outline.audioBytes = (chunk.snapshot() ? 0 : outline.audioBytes) + chunk.audioBytes;
        ++outline.chunks;
        at += chunk.size();
    }
    describeTail(outline, at);
    return outline;
}

} // namespace lsn
