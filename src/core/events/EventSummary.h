#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

// What the command-line tool reports about an event stream or page table.
namespace lsn {

struct EventFault
{
    qint64 offset = 0; // byte offset of the record at fault
    QString message;   // English, for developers
};

struct EventStreamSummary
{
    std::map<int, int> countsByKind; // records read, by kind (a cut last record included)
    int recordCount = 0;
    qint64 totalBytes = 0; // size of the stream
    qint64 readBytes = 0;  // bytes up to where reading stopped
    // The first fault: an unknown kind, a record cut short by the end of the
    // stream, or a palette index above 39. Reading goes on after a bad palette
    // index and stops at the other two.
    std::optional<EventFault> fault;
};

EventStreamSummary SummarizeEvents(const char* data, qint64 size);

// Offset of the palette colour byte within the body of `kind`, or -1 for the
// kinds that carry no palette index.
int paletteByteOffset(quint8 kind);

} // namespace lsn
