// The text tool's box: placed by a press, edited by the window, drawn and
// recorded as one text block when committed.
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/render/RecordShapes.h"
#include "core/text/GbkCodec.h"

#include <QFontMetrics>
#include <algorithm>

namespace lsn {
namespace {

constexpr int kMinTextBoxWidth = 50;
const QSize kBlankTextBoxSize(50, 30);

// The font of the box as a text block will carry it.
TextBlock blockOf(const TextBox& box)
{
    TextBlock block;
    block.x = static_cast<qint16>(std::clamp(box.at.x(), -32768, 32767));
    block.y = static_cast<qint16>(std::clamp(box.at.y(), -32768, 32767));
    block.text = TextBlock::joinLines(box.text.split(QLatin1Char('\n')));
    block.italic = box.italic ? 1 : 0;
    block.bold = box.bold ? 1 : 0;
    block.underline = box.underline ? 1 : 0;
    block.fontName = box.fontName;
    block.charset = box.charset;
    block.fontColor = box.fontColor;
    block.fontSize = box.fontSize;
    return block;
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// A new box writes in the opposite of the page's colour, so it shows.
void DrawCanvas::placeTextBox(QPoint point)
{
    if (!textBox_.visible) {
        textBox_ = {};
        const QRgb page = Palette::pageRgb(page_->Entry.colorIndex());
        textBox_.fontColor = quint32(255 - qRed(page)) | quint32(255 - qGreen(page)) << 8 |
                             quint32(255 - qBlue(page)) << 16;
        textBox_.visible = true;
    }
    textBox_.at = point;
    fitTextBox();
}

void DrawCanvas::setTextBoxText(const QString& text)
{
    textBox_.text = text;
    fitTextBox();
}

void DrawCanvas::setTextBoxFont(const QString& name, int size, bool bold, bool italic,
                                bool underline)
{
    textBox_.fontName = name;
    textBox_.fontSize = size;
    textBox_.bold = bold;
    textBox_.italic = italic;
    textBox_.underline = underline;
    fitTextBox();
}

void DrawCanvas::setTextBoxColor(quint32 colorValue)
{
    textBox_.fontColor = colorValue;
}

// Wide enough for its longest line (by stored bytes) and a margin of two
// character heights, and one line taller than its lines.
void DrawCanvas::fitTextBox()
{
    if (blank(textBox_.text)) {
        textBox_.size = kBlankTextBoxSize;
        return;
    }
    const QFontMetrics metrics(textBlockFont(textBlockLook(blockOf(textBox_))));
    const QString sample = QStringLiteral("朱");
    const int unit = metrics.boundingRect(sample).height();
    const QStringList lines = textBox_.text.split(QLatin1Char('\n'));
    QString longest;
    qsizetype longestBytes = -1;
    int height = unit;
    for (const QString& line : lines) {
        const qsizetype bytes = encodeGbk(line).size();
        if (bytes > longestBytes) {
            longestBytes = bytes;
            longest = line;
        }
        const QString measured = blank(line) ? QStringLiteral("A朱a") : line;
        height += metrics.boundingRect(measured).height();
    }
    const int width = metrics.horizontalAdvance(longest) + 2 * unit;
    textBox_.size = QSize(std::max(width, kMinTextBoxWidth), height);
}

void DrawCanvas::commitTextBox()
{
    if (!textBox_.visible)
        return;
    textBox_.visible = false;
    if (blank(textBox_.text))
        return;
    TextBlock block = blockOf(textBox_);
    block.delay = takeDelay();
    makeRecord(block, false);
    textBox_.text.clear();
}

void DrawCanvas::cancelTextBox()
{
    textBox_.visible = false;
    textBox_.text.clear();
    tools_.toolCode = ToolCode::DefaultMouse;
}

} // namespace lsn
