#pragma once

#include "core/events/EventBodies.h"

#include <QFont>
#include <QImage>
#include <QRect>

namespace lsn {

// Sample text whose height a blank line of a text block takes.
inline constexpr char16_t kBlankLineSample[] = u"朱Aa";

// The font of a text block: its face (Qt falls back per character, so
// Chinese text shows even when the face lacks it), size in points at 96 dpi,
// and the three style flags, each set only by the value 1.
QFont textBlockFont(const TextBlock& block);

// Draws a text block with its top-left corner at (x, y) in its colour. A text
// of at most two bytes as stored (`storedBytes`, one Chinese character) is
// drawn once as it stands; a longer one line by line at CR LF, each line
// below the previous by that line's height, a blank line by the height of
// kBlankLineSample. Returns the area drawn, in the image's pixels.
QRect drawTextBlock(QImage& target, const TextBlock& block, int storedBytes);

// The number of text bytes stored in a text block record's body: up to the
// first zero of the text field.
int storedTextBytes(const QByteArray& body);

} // namespace lsn
