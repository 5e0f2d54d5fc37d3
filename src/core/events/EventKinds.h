#pragma once

#include <QtGlobal>

// The kinds of draw-event records and the fixed body length of each. Every
// reader of an event stream, a media table or a file table needs this table:
// records carry no length, so an unknown kind leaves a reader lost.
namespace lsn {

enum class EventKind : quint8 {
    PenPoint = 0,
    EraserPoint = 1,
    PointerMove = 2,
    LineFigure = 3,
    MarkerPoint = 4, // read only: no current writer emits it
    RectFigure = 5,
    EllipseFigure = 6,
    ImageLegacy = 8, // read only
    Reserved9 = 9,   // read only; the body is skipped
    SecondMark = 10,
    Reserved11 = 11, // read only; the body is skipped
    AreaClear = 12,
    ImageLayerOp = 14,
    LessonPause = 16,
    TextBlock = 17,
    RegionMove = 18,
    TrackCue = 19, // read only
    MediaCue = 20,
    Figure = 21,
    LinkObject = 22, // file tables only, never in an event stream
    SlideStep = 23,
};

// Size of a record header: kind, a reserved byte, the signed 16-bit second.
constexpr int kEventHeaderSize = 4;

// The largest body of any kind (TextBlock).
constexpr int kMaxEventBodySize = 1096;

// Body length in bytes of a record of `kind`, or -1 for the kinds no reader
// accepts (7, 13, 15 and 24..255).
constexpr int BodySize(quint8 kind)
{
    constexpr int sizes[24] = {
        10,  8,    6,  14, 10, 14, 14,  -1, // 0..7
        10,  20,   2,  20, 12, -1, 14,  -1, // 8..15
        256, 1096, 20, 12, 72, 48, 576, 12, // 16..23
    };
    return kind < 24 ? sizes[kind] : -1;
}

constexpr int BodySize(EventKind kind)
{
    return BodySize(static_cast<quint8>(kind));
}

// Whether a kind byte as stored names `kind`.
constexpr bool isKind(quint8 stored, EventKind kind)
{
    return stored == static_cast<quint8>(kind);
}

constexpr bool isKnownEventKind(quint8 kind)
{
    return BodySize(kind) >= 0;
}

// Name of a known kind for diagnostics ("PenPoint", "Reserved9", ...); nullptr
// for a kind no reader accepts.
const char* eventKindName(quint8 kind);

} // namespace lsn
