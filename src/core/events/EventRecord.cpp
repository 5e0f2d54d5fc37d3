/*
 * Picks the typed body that fits a record's kind byte and returns it as a variant. The switch
 * chooses the struct and decodeAs asks the record for it. Kinds with a common layout share a
 * struct, so a caller needs record.kind to tell a PenPoint from a MarkerPoint. The empty
 * alternative stands for a kind without a struct and for a record that yields no body.
 */
#include "core/events/EventRecord.h"

namespace lsn {

namespace {

template <typename Body> EventBody decodeAs(const EventRecord& record)
{
    // Moving out of the optional spares a copy of the strings some bodies hold.
    if (auto body = record.as<Body>())
        return *std::move(body);
    return std::monostate{};
}

} // namespace

EventBody decodeBody(const EventRecord& record)
{
    // The kind byte may be a value the enumeration does not name; it then matches no case and
    // reaches the empty result at the end.
    switch (static_cast<EventKind>(record.kind)) {
    case EventKind::PenPoint:
    case EventKind::MarkerPoint:
        return decodeAs<PenPoint>(record);
    case EventKind::EraserPoint:
        return decodeAs<EraserPoint>(record);
    case EventKind::PointerMove:
        return decodeAs<PointerMove>(record);
    case EventKind::LineFigure:
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
        return decodeAs<LineFigure>(record);
    case EventKind::ImageLegacy:
        return decodeAs<ImageLegacy>(record);
    case EventKind::SecondMark:
        return decodeAs<SecondMark>(record);
    case EventKind::AreaClear:
        return decodeAs<AreaClear>(record);
    case EventKind::ImageLayerOp:
        return decodeAs<ImageLayerOp>(record);
    case EventKind::LessonPause:
        return decodeAs<LessonPause>(record);
    case EventKind::TextBlock:
        return decodeAs<TextBlock>(record);
    case EventKind::RegionMove:
        return decodeAs<RegionMove>(record);
    case EventKind::TrackCue:
        return decodeAs<TrackCue>(record);
    case EventKind::MediaCue:
        return decodeAs<MediaCue>(record);
    case EventKind::Figure:
        return decodeAs<Figure>(record);
    case EventKind::LinkObject:
        return decodeAs<LinkObject>(record);
    case EventKind::SlideStep:
        return decodeAs<SlideStep>(record);
    case EventKind::Reserved9:
    case EventKind::Reserved11:
        break;
    }
    return std::monostate{};
}

} // namespace lsn
