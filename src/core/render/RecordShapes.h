#pragma once

#include "core/events/EventBodies.h"
#include "core/raster/FigureRenderer.h"
#include "core/raster/TextBlockRenderer.h"

#include <QByteArray>

// The raster primitives draw plain shapes and looks; these read them off
// the records that carry them.
namespace lsn {

// A kind-21 figure record's shape: its type, corners, width and points.
FigureShape figureShape(const Figure& record);

// The area a figure record may touch, not clipped.
QRect figureReach(const Figure& record);

// A text block record's look: its corner, text, face (each style flag set
// only by the value 1) and colour (the stored 0x00BBGGRR value, opaque).
TextBlockLook textBlockLook(const TextBlock& record);

// The number of text bytes stored in a text block record's body: up to the
// first zero of the text field.
int storedTextBytes(const QByteArray& body);

} // namespace lsn
