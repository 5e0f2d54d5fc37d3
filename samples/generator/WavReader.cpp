/*
 * Walks the chunks of a WAV file in order, remembers the format when it meets one and returns at
 * the first data chunk. Chunks of other kinds are skipped by their declared size.
 */
#include "WavReader.h"

#include <QtEndian>

namespace lsn::samples {

namespace {

constexpr qsizetype kChunkHeaderBytes = 8;
constexpr qsizetype kFmtBytes = 16;
constexpr quint16 kPcmTag = 1;
constexpr quint16 kExtensibleTag = 0xFFFE;
constexpr int kMaxChannels = 8;

template <typename T> T read(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.data() + offset);
}

std::optional<PcmWave> fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace

std::optional<PcmWave> readPcmWav(QByteArrayView bytes, QString* error)
{
    // The length is tested first because taking the slices requires these 12 bytes to exist.
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return fail(error, QStringLiteral("not a WAV file"));

    std::optional<PcmWave> format;
    qsizetype offset = 12;
    while (bytes.size() - offset >= kChunkHeaderBytes) {
        const QByteArrayView id = bytes.sliced(offset, 4);
        const qsizetype declared = read<quint32>(bytes, offset + 4);
        const qsizetype bodyAt = offset + kChunkHeaderBytes;
        const qsizetype available = bytes.size() - bodyAt;

        if (id == "fmt ") {
            // Unlike sound data, a format chunk must be complete, since its fields are read at
            // fixed offsets up to byte 16.
            if (declared < kFmtBytes || declared > available)
                return fail(error, QStringLiteral("WAV format chunk cut short"));
            const auto tag = read<quint16>(bytes, bodyAt);
            const auto channels = read<quint16>(bytes, bodyAt + 2);
            const auto rate = read<quint32>(bytes, bodyAt + 4);
            const auto bits = read<quint16>(bytes, bodyAt + 14);
            if ((tag != kPcmTag && tag != kExtensibleTag) || bits != 16)
                return fail(error, QStringLiteral("WAV is not 16-bit PCM"));
            if (channels < 1 || channels > kMaxChannels || rate < 1000 || rate > 384000)
                return fail(error, QStringLiteral("WAV has an unusable channel count or rate"));
            format = PcmWave{static_cast<int>(rate), channels, {}};
        } else if (id == "data") {
            // The channel count is needed to find where frames end, so data cannot be taken
            // without it.
            if (!format)
                return fail(error, QStringLiteral("WAV data comes before its format"));
            const qsizetype frameBytes = 2 * format->channels;
            qsizetype size = std::min(declared, available);
            // Drops a partial last frame. In stereo a frame is 4 bytes, so 1001 available bytes
            // give 1000.
            size -= size % frameBytes;
            format->frames = bytes.sliced(bodyAt, size).toByteArray();
            return format;
        }
        // A skipped chunk that runs past the end leaves nothing after it to read.
        if (declared > available)
            break;
        // A 5-byte body takes up 6 bytes. The offset may then pass the end by one, which makes the
        // remaining size negative and ends the loop.
        offset = bodyAt + declared + (declared & 1); // chunks are padded to even sizes
    }
    return fail(error, QStringLiteral("WAV has no data chunk"));
}

} // namespace lsn::samples
