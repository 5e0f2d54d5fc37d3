#pragma once

#include "core/events/EventRecord.h"

#include <QtGlobal>

namespace lsn {

class MemoryStream;

// Why an EventReader stopped.
enum class ReadStop {
    None,        // still reading
    End,         // the last record ended exactly at the end of the stream
    ShortRecord, // the stream ended inside the last record returned
    UnknownKind, // a header named a kind without a body size
};

// Walks the records of an event stream, a media table or a file table from
// its first byte. A record cut short by the end is still returned, with the
// missing bytes zero and `complete` false, and reading ends after it. A kind
// without a body size ends reading at that header: the records after it
// cannot be found, and nothing outside [data, data + size) is ever read.
// The bytes must stay valid and unchanged while the reader is used.
class EventReader
{
public:
    EventReader(const char* data, qint64 size);
    explicit EventReader(const MemoryStream& stream); // the whole stream, from byte 0
    explicit EventReader(MemoryStream&&) = delete;    // would outlive its bytes

    // Reads the next record into `record` (its body buffer is reused). Returns
    // false, leaving `record` unchanged, once the reader has stopped; a cut
    // record is returned true and stops the reader at the same time.
    bool next(EventRecord& record);

    // Byte offset of the next header.
    qint64 position() const { return position_; }

    ReadStop stopReason() const { return stop_; }

    // Where reading stopped: the stream size for End, the offset of the cut
    // record for ShortRecord, the offset of the bad header for UnknownKind.
    qint64 stopOffset() const { return stopOffset_; }

    // The kind byte that stopped the reader (UnknownKind, ShortRecord).
    quint8 stopKind() const { return stopKind_; }

private:
    void stopAt(ReadStop reason, qint64 offset, quint8 kind);

    const char* data_;
    qint64 size_;
    qint64 position_ = 0;
    ReadStop stop_ = ReadStop::None;
    qint64 stopOffset_ = 0;
    quint8 stopKind_ = 0;
};

} // namespace lsn
