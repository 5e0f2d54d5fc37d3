#include "core/render/RecordShapes.h"

#include "core/events/Palette.h"

#include <algorithm>
#include <cstring>

namespace lsn {
namespace {

constexpr int kTextOffset = 6; // of the text field within the body

} // namespace

FigureShape figureShape(const Figure& record)
{
    FigureShape shape;
    shape.type = record.figureType;
    shape.corners = record.param;
    shape.width = record.width;
    shape.x1 = record.x1, shape.y1 = record.y1;
    shape.x2 = record.x2, shape.y2 = record.y2;
    shape.x3 = record.x3, shape.y3 = record.y3;
    shape.x4 = record.x4, shape.y4 = record.y4;
    return shape;
}

QRect figureReach(const Figure& record)
{
    return figureReach(figureShape(record));
}

void paintFigure(QPainter& painter, const Figure& record)
{
    paintFigure(painter, figureShape(record));
}

TextBlockLook textBlockLook(const TextBlock& record)
{
    TextBlockLook look;
    look.x = record.x;
    look.y = record.y;
    look.text = record.text;
    look.fontName = record.fontName;
    look.fontSize = record.fontSize;
    look.italic = record.italic == 1;
    look.bold = record.bold == 1;
    look.underline = record.underline == 1;
    look.colour = Palette::rgbFromValue(record.fontColor);
    return look;
}

QFont textBlockFont(const TextBlock& record)
{
    return textBlockFont(textBlockLook(record));
}

int storedTextBytes(const QByteArray& body)
{
    if (body.size() < kTextOffset)
        return 0;
    const int field = std::min<int>(TextBlock::kTextMaxBytes, int(body.size()) - kTextOffset);
    const char* text = body.constData() + kTextOffset;
    const void* zero = std::memchr(text, 0, size_t(field));
    return zero ? int(static_cast<const char*>(zero) - text) : field;
}

} // namespace lsn
