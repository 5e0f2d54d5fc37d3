#pragma once

#include "core/notes/NoteRecords.h"

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <functional>
#include <optional>

namespace lsn {

class Layer;
class NotePlayer;

// Tool codes of the player's note tools.
enum class NoteTool : quint8 {
    Pen = 0, // every freehand pen: pencil, pen, brushes
    Text = 9,
    Line = 11, // lines and shapes, by style
    Eraser = 12,
    Region = 18,
    Mark = 200, // tick or cross
    Pointer = 255,
};

// Pressure divisors of the freehand pens: the pencil ignores pressure.
constexpr int kPencilDivisor = 2047;
constexpr int kPenDivisor = 680;
constexpr int kBrushMediumDivisor = 100;
constexpr int kBrushSmallDivisor = 200;
constexpr int kSmallEraserSize = 20;

// The student's note tools without a window: pointer presses, moves and
// releases on the page (page pixels) become note records, each drawn on the
// target layer through the NotePlayer (so the page shows what a replay of the
// records shows) and appended to the stream the sink gives. A window turns
// its mouse and tablet events into these calls and shows the previews and
// frames it reads back.
class NoteTools
{
public:
    // Milliseconds of a monotonic clock, for the records' delays.
    using Clock = std::function<qint64()>;
    // The stream records are appended to, or null when there is none (no
    // sections): records are then drawn and dropped.
    using Sink = std::function<QByteArray*()>;
    // The layer the tools draw on (the channel's note layer), or null.
    using Target = std::function<Layer*()>;

    // The player must outlive the tools. An empty clock is the system's.
    NoteTools(NotePlayer& player, Target target, Sink sink, Clock clock = {});

    NoteTool tool() const { return tool_; }
    // Choosing a tool commits a lifted region first.
    void setTool(NoteTool tool);
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width) { penWidth_ = std::clamp(width, 1, 9); }
    int pressureDivisor() const { return divisor_; }
    void setPressureDivisor(int divisor) { divisor_ = std::max(1, divisor); }
    // The tablet's normal pressure (0..1023): the level is it div the divisor.
    void setPressure(int normalPressure)
    {
        pressure_ = quint16(std::max(0, normalPressure) / divisor_);
    }
    int pressureLevel() const { return pressure_; }
    quint8 colorIndex() const { return color_; }
    void setColorIndex(quint8 index) { color_ = index; }
    quint8 lineStyle() const { return lineStyle_; }
    void setLineStyle(quint8 style) { lineStyle_ = style; }
    int eraserSize() const { return eraserSize_; }
    void setEraserSize(int size) { eraserSize_ = size; }
    // 1 tick, 2 cross.
    void setMarkKind(int kind) { markKind_ = kind; }

    // Left button only. True when the press starts something the window must
    // follow (a drag); the text tool answers false and the window places its
    // text box at the point.
    bool press(QPoint at);
    void move(QPoint at);
    void release(QPoint at);
    bool dragging() const { return dragging_; }

    // While a line or shape is dragged: the figure as it would be drawn.
    std::optional<NoteLine> preview() const;
    // The frame of the area eraser or region selection being dragged.
    QRect selectionFrame() const { return frame_; }
    // The lifted region is dragged to `rect` (page pixels).
    void moveRegion(const QRect& rect);
    // The lifted region's rectangle; empty when none is lifted.
    QRect liftedRect() const;
    // Drops a lifted region into the layer. True when there was one.
    bool commit();
    // Draws and records a text block; blank text is dropped. A colour equal
    // to the inverse of the page colour is raised by 1, so it never turns
    // into the page colour's inverse key.
    void commitText(NoteText text, quint32 pageColorValue);
    // Clears the section's stream and wipes the layer; back to the pointer.
    void clearPage();

    // The inverse of a colour value (each of red, green, blue from 255).
    static quint32 inverse(quint32 colorValue) { return 0x00FFFFFFu & ~colorValue; }

private:
    template <typename T> void put(const T& body);
    void putRegion(const QRect& rect, RegionOp op);
    quint16 delay();
    quint8 width() const { return quint8((penWidth_ + pressure_) & 0xFF); }
    NoteLine lineTo(QPoint end) const;

    NotePlayer& player_;
    Target target_;
    Sink sink_;
    Clock clock_;
    DelayStamp stamp_;

    NoteTool tool_ = NoteTool::Pointer;
    int penWidth_ = 2;
    int divisor_ = kPencilDivisor;
    quint16 pressure_ = 0;
    quint8 color_ = 13;
    quint8 lineStyle_ = 1;
    int eraserSize_ = kSmallEraserSize;
    int markKind_ = 1;

    bool dragging_ = false;
    QPoint start_, previous_, end_;
    QRect frame_;
};

} // namespace lsn
