#include "core/format/StreamZLib.h"

#include <algorithm>
#include <zlib.h>

namespace lsn {

namespace {

// zlib's avail_* fields are 32-bit; a single call never gets more than this.
constexpr qint64 kMaxZlibStep = 1 << 30;

} // namespace

qint64 CompressStream(MemoryStream* source, MemoryStream* target)
{
    if (!source || !target)
        return -1;
    const qint64 start = target->position();
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
        return -1;

    // Room for the worst case up front, so the output never moves while it grows.
    target->reserve(start +
                    static_cast<qint64>(deflateBound(&zs, static_cast<uLong>(source->size()))));
    unsigned char out[kZLibChunkSize];
    const auto drain = [&](int flush) {
        do {
            zs.next_out = out;
            zs.avail_out = sizeof out;
            deflate(&zs, flush);
            target->write(out, static_cast<qint64>(sizeof out - zs.avail_out));
        } while (zs.avail_out == 0);
    };

    const char* data = source->data();
    const qint64 size = source->size();
    for (qint64 offset = 0; offset < size; offset += kZLibChunkSize) {
        const qint64 chunk = std::min(kZLibChunkSize, size - offset);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + offset));
        zs.avail_in = static_cast<uInt>(chunk);
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&zs);
    source->setPosition(size);
    return target->position() - start;
}

qint64 DecompressInto(MemoryStream& target, const char* data, qint64 size, qint64 limit)
{
    if (size <= 0) {
        target.clear();
        return 0;
    }
    limit = std::clamp<qint64>(limit, 0, kMaxExpandedSize);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return -1;

    // Expand straight into the result: large buffers grow and shrink by
    // remapping, so the expanded bytes are written once and never copied.
    QByteArray result;
    // One byte more than the limit is room to notice data that goes past it.
    const qint64 room = limit + 1;
    result.resize(std::min(std::max<qint64>(size * 4, kZLibChunkSize), room));
    qint64 produced = 0;
    qint64 consumed = 0;
    int rc = Z_OK;
    for (;;) {
        if (produced > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        if (produced == result.size())
            result.resize(std::min(room, result.size() +
                                             std::max<qint64>(result.size() / 2, kZLibChunkSize)));
        const qint64 inStep = std::min(size - consumed, kMaxZlibStep);
        const qint64 outStep = std::min(result.size() - produced, kMaxZlibStep);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + consumed));
        zs.avail_in = static_cast<uInt>(inStep);
        zs.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        zs.avail_out = static_cast<uInt>(outStep);
        rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inStep - zs.avail_in;
        produced += outStep - zs.avail_out;
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR))
            break;
        // Every input byte taken, room left, and still no end: the data is cut off.
        if (consumed == size && produced < result.size()) {
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    if (produced > limit)
        return kExpandTooLarge;
    if (rc != Z_STREAM_END)
        return -1;
    // No oversized guess is left behind.
    result.resize(produced);
    result.squeeze();
    target.assign(std::move(result));
    return produced;
}

qint64 DecompressStream(MemoryStream* stream)
{
    if (!stream)
        return -1;
    stream->setPosition(0);
    return DecompressInto(*stream, stream->data(), stream->size());
}

qint64 CopyStreamRange(MemoryStream& target, MemoryStream& source, qint64 count,
                       const ProgressCallback& progress)
{
    if (progress)
        progress();
    const qint64 n = std::clamp<qint64>(count, 0, source.remaining());
    target.write(source.data() + source.position(), n);
    source.setPosition(source.position() + n);
    if (progress)
        progress();
    return n;
}

qint64 CopyStreamRange(MemoryStream& target, QIODevice& source, qint64 count,
                       const ProgressCallback& progress)
{
    if (progress)
        progress();
    const qint64 available = source.isSequential() ? count : source.size() - source.pos();
    const qint64 wanted = std::clamp<qint64>(count, 0, std::max<qint64>(available, 0));
    const qint64 start = target.position();
    const qint64 oldSize = target.size();
    // Read straight into the target's buffer instead of through a bounce buffer.
    if (start > oldSize)
        target.setSize(start);
    target.resizeForOverwrite(std::max(oldSize, start + wanted));
    qint64 got = 0;
    char* base = target.mutableData() + start;
    while (got < wanted) {
        const qint64 r = source.read(base + got, wanted - got);
        if (r <= 0)
            break;
        got += r;
    }
    if (got < wanted)
        target.setSize(std::max(oldSize, start + got));
    target.setPosition(start + got);
    if (progress)
        progress();
    return got;
}

} // namespace lsn
