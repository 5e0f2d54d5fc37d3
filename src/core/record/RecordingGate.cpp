#include "core/record/RecordingGate.h"

#include "core/events/EventKinds.h"

#include <array>

namespace lsn {
namespace {

constexpr StoppedRule D = StoppedRule::Drop;
constexpr StoppedRule K = StoppedRule::Keep;
constexpr StoppedRule E = StoppedRule::KeepAreaEraseDone;

// Before recording a page collects its drawing (normalized when recording
// starts); after recording only placing pictures (kind 14) still reaches it.
constexpr std::array<GateRow, 24> kRows = {{
    {K, D}, // 0 PenPoint
    {K, D}, // 1 EraserPoint
    {D, D}, // 2 PointerMove: the pointer's path only means something with voice
    {K, D}, // 3 LineFigure
    {K, D}, // 4 MarkerPoint
    {K, D}, // 5 RectFigure
    {K, D}, // 6 EllipseFigure
    {D, D}, // 7
    {D, D}, // 8 ImageLegacy
    {D, D}, // 9
    {D, D}, // 10 SecondMark
    {D, D}, // 11
    {E, D}, // 12 AreaClear
    {D, D}, // 13
    {D, K}, // 14 ImageLayerOp: placed objects are announced again when recording starts
    {D, D}, // 15
    {D, D}, // 16 LessonPause
    {K, D}, // 17 TextBlock
    {K, D}, // 18 RegionMove
    {D, D}, // 19 TrackCue
    {K, D}, // 20 MediaCue
    {K, D}, // 21 Figure
    {D, D}, // 22 LinkObject
    {D, D}, // 23 SlideStep
}};

constexpr int kAreaClearOpOffset = kEventHeaderSize + 10;

} // namespace

GateRow gateRow(quint8 kind)
{
    return kind < kRows.size() ? kRows[kind] : GateRow{D, D};
}

bool passesGate(QByteArrayView record, bool recording, bool forced, bool pageHasSound)
{
    if (record.size() < kEventHeaderSize)
        return false;
    const auto kind = static_cast<quint8>(record[0]);
    if (BodySize(kind) < 0 || record.size() != kEventHeaderSize + BodySize(kind))
        return false;
    if (recording || forced)
        return true;
    const GateRow row = gateRow(kind);
    switch (pageHasSound ? row.withSound : row.withoutSound) {
    case StoppedRule::Keep:
        return true;
    case StoppedRule::KeepAreaEraseDone:
        return record[kAreaClearOpOffset] == 1;
    case StoppedRule::Drop:
        break;
    }
    return false;
}

} // namespace lsn
