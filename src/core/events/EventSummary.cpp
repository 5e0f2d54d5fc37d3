/*
 * Reads an event stream once and reports how many records of each kind it holds, how far reading
 * got and the first fault. SummarizeEvents drives one EventReader to its stop, checking records
 * for a bad palette index until a fault is stored. Only when that finds nothing is the reader's
 * stop reason turned into the fault.
 */
#include "core/events/EventSummary.h"

#include "core/events/EventReader.h"
#include "core/events/Palette.h"

#include <algorithm>

namespace lsn {

namespace {

std::optional<EventFault> paletteFault(const EventRecord& record)
{
    const int at = paletteByteOffset(record.kind);
    // The offset is -1 for kinds without a colour byte. The upper bound keeps the read inside the
    // body.
    if (at < 0 || at >= record.body.size())
        return std::nullopt;
    const auto index = static_cast<quint8>(record.body.at(at));
    if (Palette::isValidIndex(index))
        return std::nullopt;
    return EventFault{record.offset,
                      QStringLiteral("palette index %1 above 39 in event kind %2 at byte %3")
                          .arg(index)
                          .arg(record.kind)
                          .arg(record.offset)};
}

EventFault stopFault(const EventReader& reader, qint64 size)
{
    const qint64 at = reader.stopOffset();
    if (reader.stopReason() == ReadStop::UnknownKind)
        return {at,
                QStringLiteral("unknown event kind %1 at byte %2").arg(reader.stopKind()).arg(at)};
    // Both numbers include the header: a record starting at byte 100 of a 106-byte stream is
    // reported as having 6 bytes.
    return {at, QStringLiteral("event kind %1 at byte %2 is cut short: %3 of %4 bytes")
                    .arg(reader.stopKind())
                    .arg(at)
                    .arg(size - at)
                    .arg(kEventHeaderSize + BodySize(reader.stopKind()))};
}

} // namespace

int paletteByteOffset(quint8 kind)
{
    switch (static_cast<EventKind>(kind)) {
    case EventKind::PenPoint:
    case EventKind::MarkerPoint:
        return 7;
    case EventKind::LineFigure:
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
        return 2;
    case EventKind::Figure:
        return 10;
    default:
        return -1;
    }
}

EventStreamSummary SummarizeEvents(const char* data, qint64 size)
{
    EventStreamSummary summary;
    EventReader reader(data, size);
    // Null data or a negative size counts as an empty stream.
    summary.totalBytes = data ? std::max<qint64>(size, 0) : 0;
    EventRecord record;
    while (reader.next(record)) {
        ++summary.countsByKind[record.kind];
        ++summary.recordCount;
        if (!summary.fault)
            summary.fault = paletteFault(record);
    }
    summary.readBytes = reader.position();
    // A palette fault already stored lies no later in the stream than the stop, so it stays the
    // first one.
    if (!summary.fault && reader.stopReason() != ReadStop::End)
        summary.fault = stopFault(reader, summary.totalBytes);
    return summary;
}

} // namespace lsn
