/*
 * Steps through back-to-back records in memory, using the kind byte to work out where the next
 * header lies. Each successful call to next copies one record out and moves the position on, until
 * stopAt notes a reason. That state is never reset, so a reader makes one pass.
 */
#include "core/events/EventReader.h"

#include "core/format/MemoryStream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace lsn {

// Null data or a negative size counts as an empty stream, so the first next stops with End.
EventReader::EventReader(const char* data, qint64 size)
    : data_(data), size_(data ? std::max<qint64>(size, 0) : 0)
{}

EventReader::EventReader(const MemoryStream& stream) : EventReader(stream.data(), stream.size()) {}

void EventReader::stopAt(ReadStop reason, qint64 offset, quint8 kind)
{
    stop_ = reason;
    stopOffset_ = offset;
    stopKind_ = kind;
}

bool EventReader::next(EventRecord& record)
{
    if (stop_ != ReadStop::None)
        return false;
    if (position_ >= size_) {
        stopAt(ReadStop::End, size_, 0);
        return false;
    }

    const qint64 offset = position_;
    const auto kind = static_cast<quint8>(data_[offset]);
    const int bodySize = BodySize(kind);
    if (bodySize < 0) {
        stopAt(ReadStop::UnknownKind, offset, kind);
        return false;
    }

    // Whatever the stream lacks of the header or body stays zero.
    char header[kEventHeaderSize] = {};
    const qint64 available = size_ - offset;
    std::memcpy(header, data_ + offset,
                static_cast<size_t>(std::min<qint64>(kEventHeaderSize, available)));
    // With 7 bytes left for a PointerMove, 7 - 4 = 3 of its 6 body bytes are copied. With fewer
    // than 4 left the difference is negative and is raised to 0.
    const qint64 bodyAvailable = std::clamp<qint64>(available - kEventHeaderSize, 0, bodySize);

    record.kind = kind;
    record.time = qFromLittleEndian<qint16>(header + 2);
    record.offset = offset;
    record.body.resize(bodySize);
    // The buffer is reused, so bytes of the previous record would otherwise show in a cut body.
    record.body.fill('\0');
    if (bodyAvailable > 0)
        std::memcpy(record.body.data(), data_ + offset + kEventHeaderSize,
                    static_cast<size_t>(bodyAvailable));
    record.complete = available >= kEventHeaderSize + bodySize;

    if (record.complete) {
        position_ = offset + kEventHeaderSize + bodySize;
    } else {
        // The cut record is handed out as read; nothing can follow it.
        position_ = size_;
        stopAt(ReadStop::ShortRecord, offset, kind);
    }
    return true;
}

} // namespace lsn
