/*
 * Builds a whole record in a stack buffer and writes it once at the stream's end, after checking
 * the body against its kind's size.
 */
#include "core/events/EventWriter.h"

#include "core/format/MemoryStream.h"

#include <QtEndian>
#include <cstring>

namespace lsn {

bool AppendRecord(MemoryStream& stream, quint8 kind, qint16 time, QByteArrayView body)
{
    const int bodySize = BodySize(kind);
    if (bodySize < 0 || body.size() != bodySize)
        return false;
    char record[kEventHeaderSize + kMaxEventBodySize];
    record[0] = static_cast<char>(kind);
    record[1] = 0;
    qToLittleEndian<qint16>(time, record + 2);
    std::memcpy(record + kEventHeaderSize, body.data(), static_cast<size_t>(bodySize));
    // Writing starts at the current position, which may be anywhere.
    stream.setPosition(stream.size());
    stream.write(record, kEventHeaderSize + bodySize);
    return true;
}

} // namespace lsn
