#pragma once

#include "core/events/EventRecord.h"

class QPainter;

namespace lsn::authoring {

// Draws the rubber band of a gesture in progress: the record the canvas
// would make if the button went up now (a line, a box, a figure) or the
// frame of an area being erased, moved or copied. The ink is not touched;
// the band is painted over the page each time the view repaints.
void paintRubberBand(QPainter& painter, const EventRecord& preview);

} // namespace lsn::authoring
