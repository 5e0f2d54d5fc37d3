#pragma once

#include "core/events/EventBodies.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <vector>

class QPainter;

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

// One line of a text block as drawTextBlock lays it out: its text, the
// top-left corner it is drawn from and the area it takes (a blank line takes
// its height and no width, and draws nothing).
struct TextBlockLine
{
    QString text;
    QPointF topLeft;
    QRectF area;
    bool blank = false;
};

// The lines drawTextBlock draws for a block on a page `pageHeight` pixels
// high, in order; the lines that would start below the page are left out.
std::vector<TextBlockLine> textBlockLines(const TextBlock& block, int storedBytes, int pageHeight);

// Draws one line with the painter's pen and `font` (textBlockFont of its
// block). On a vector device (a PDF) the line stays text.
void drawTextBlockLine(QPainter& painter, const QFont& font, const TextBlockLine& line);

// The number of text bytes stored in a text block record's body: up to the
// first zero of the text field.
int storedTextBytes(const QByteArray& body);

} // namespace lsn
