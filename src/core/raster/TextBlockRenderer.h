#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <vector>

class QPainter;

namespace lsn {

// Sample text whose height a blank line of a text block takes.
inline constexpr char16_t kBlankLineSample[] = u"朱Aa";

// A block of text as drawn: its top-left corner, its text (lines separated
// by CR LF), its face and its colour.
struct TextBlockLook
{
    int x = 0, y = 0;
    QString text;
    QString fontName;    // empty: the default face
    qint32 fontSize = 0; // points at 96 dpi; 0 the default, below 0 pixels
    bool italic = false, bold = false, underline = false;
    QRgb colour = 0xFF000000;
};

// The font of a text block: its face (Qt falls back per character, so
// Chinese text shows even when the face lacks it), size in points at 96 dpi,
// and the three style flags.
QFont textBlockFont(const TextBlockLook& block);

// The record's own overload, for the authoring window's text box, which
// still builds a record to find its font. Defined with textBlockLook() in
// core/render/RecordShapes.cpp; drop it once that caller takes the look.
struct TextBlock;
QFont textBlockFont(const TextBlock& record);

// Draws a text block with its top-left corner at (x, y) in its colour. A text
// of at most two bytes as stored (`storedBytes`, one Chinese character) is
// drawn once as it stands; a longer one line by line at CR LF, each line
// below the previous by that line's height, a blank line by the height of
// kBlankLineSample. Returns the area drawn, in the image's pixels.
QRect drawTextBlock(QImage& target, const TextBlockLook& block, int storedBytes);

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
std::vector<TextBlockLine> textBlockLines(const TextBlockLook& block, int storedBytes,
                                          int pageHeight);

// Draws one line with the painter's pen and `font` (textBlockFont of its
// block). On a vector device (a PDF) the line stays text.
void drawTextBlockLine(QPainter& painter, const QFont& font, const TextBlockLine& line);

} // namespace lsn
