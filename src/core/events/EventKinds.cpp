/*
 * Gives the kind byte of a draw-event record its name for messages, by table lookup.
 */
#include "core/events/EventKinds.h"

namespace lsn {

const char* eventKindName(quint8 kind)
{
    // Indexed by the kind byte, so a name must stay at its kind's position. The null entries 7, 13
    // and 15 are those for which BodySize gives -1.
    static constexpr const char* names[24] = {
        "PenPoint",      "EraserPoint", "PointerMove",  "LineFigure", "MarkerPoint", "RectFigure",
        "EllipseFigure", nullptr,       "ImageLegacy",  "Reserved9",  "SecondMark",  "Reserved11",
        "AreaClear",     nullptr,       "ImageLayerOp", nullptr,      "LessonPause", "TextBlock",
        "RegionMove",    "TrackCue",    "MediaCue",     "Figure",     "LinkObject",  "SlideStep"};
    return kind < 24 ? names[kind] : nullptr;
}

} // namespace lsn
