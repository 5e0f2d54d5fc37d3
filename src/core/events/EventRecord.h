#pragma once

#include "core/events/EventBodies.h"

#include <QByteArray>
#include <optional>
#include <variant>

namespace lsn {

// One record as read from an event stream or a page table.
struct EventRecord
{
    quint8 kind = 0;
    qint16 time = 0;      // audio second; -1 before the page's first recording
    QByteArray body;      // BodySize(kind) bytes, zero past a short read
    qint64 offset = 0;    // byte offset of the header within the stream
    bool complete = true; // false when the stream ended inside this record

    qint64 size() const { return kEventHeaderSize + body.size(); }

    // The typed body, or nothing when `Body` is not the layout of this kind.
    template <typename Body> std::optional<Body> as() const
    {
        if (!Body::carries(kind) || body.size() != Body::kSize)
            return std::nullopt;
        return Body::read(body.constData());
    }
};

// A decoded body of any kind. Kinds 9 and 11 (reserved) and kinds no reader
// accepts decode to std::monostate.
using EventBody =
    std::variant<std::monostate, PenPoint, EraserPoint, PointerMove, LineFigure, ImageLegacy,
                 SecondMark, AreaClear, ImageLayerOp, LessonPause, TextBlock, RegionMove, TrackCue,
                 MediaCue, Figure, LinkObject, SlideStep>;

EventBody decodeBody(const EventRecord& record);

} // namespace lsn
