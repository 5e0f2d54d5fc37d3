#include "core/raster/TextBlockRenderer.h"

#include "core/raster/DeviceScale.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace lsn {
namespace {

constexpr int kDefaultPixels = 16;
constexpr int kMaxPixels = 2000; // larger sizes only come from damaged files

// 12 points give 12 * 96 / 72 = 16 pixels, 10 give 13, and -20 gives 20. Negating as a double
// keeps the lowest qint32 from overflowing.
int pixelSize(qint32 points)
{
    if (points == 0)
        return kDefaultPixels;
    // A negative size names the character height in pixels.
    const double pixels = points > 0 ? std::round(double(points) * 96.0 / 72.0) : -double(points);
    return int(std::clamp(pixels, 1.0, double(kMaxPixels)));
}

// The height a line takes, with the fonts Qt falls back to for its characters.
qreal lineHeight(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal height = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        height = line.height();
    }
    layout.endLayout();
    return height;
}

// The width a line takes, as drawn from its layout.
qreal lineWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

QFont textBlockFont(const TextBlockLook& block)
{
    QFont font(block.fontName.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : block.fontName);
    font.setPixelSize(pixelSize(block.fontSize));
    font.setItalic(block.italic);
    font.setBold(block.bold);
    font.setUnderline(block.underline);
    return font;
}

std::vector<TextBlockLine> textBlockLines(const TextBlockLook& block, int storedBytes,
                                          int pageHeight)
{
    const QFont font = textBlockFont(block);
    std::vector<TextBlockLine> lines;
    if (storedBytes <= 2) {
        const QPointF origin(block.x, block.y);
        lines.push_back(
            {block.text, origin,
             QRectF(origin, QSizeF(lineWidth(block.text, font), lineHeight(block.text, font)))});
        return lines;
    }
    const QString blankSample = QString::fromUtf16(kBlankLineSample);
    qreal y = block.y;
    for (const QString& text : block.text.split(QStringLiteral("\r\n"))) {
        // Nothing below the page can show; the rest of the text is skipped.
        if (y > pageHeight)
            break;
        const bool blank = isBlank(text);
        const qreal width = blank ? 0 : lineWidth(text, font);
        const qreal height = lineHeight(blank ? blankSample : text, font);
        lines.push_back({text, QPointF(block.x, y), QRectF(block.x, y, width, height), blank});
        y += height;
    }
    return lines;
}

void drawTextBlockLine(QPainter& painter, const QFont& font, const TextBlockLine& line)
{
    if (line.blank)
        return;
    QTextLayout layout(line.text, font);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    if (!laid.isValid()) {
        // Each beginLayout needs its endLayout, on this early way out too.
        layout.endLayout();
        return;
    }
    laid.setLineWidth(1e6);
    laid.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(&painter, line.topLeft);
}

QRect drawTextBlock(QImage& target, const TextBlockLook& block, int storedBytes)
{
    if (target.isNull())
        return {};
    const QFont font = textBlockFont(block);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QColor::fromRgb(block.colour));
    painter.setFont(font);
    QRectF drawn;
    for (const TextBlockLine& line :
         textBlockLines(block, storedBytes, pageRect(target).height())) {
        drawTextBlockLine(painter, font, line);
        drawn |= line.area;
    }
    return drawn.toAlignedRect() & pageRect(target);
}

} // namespace lsn
