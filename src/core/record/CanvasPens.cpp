// Gestures: the pointer over the canvas, pens and the eraser.
#include "core/events/Palette.h"
#include "core/record/DrawCanvas.h"
#include "core/render/RecordShapes.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lsn {
namespace {

constexpr int kSymbolFontSize = 16;

qint16 rounded(double v)
{
    // Halves go to the even neighbour, as everywhere points are rounded.
    return static_cast<qint16>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

quint8 widthByte(double w)
{
    return static_cast<quint8>(std::clamp(std::nearbyint(w), 0.0, 255.0));
}

} // namespace

void DrawCanvas::mousePress(QPoint point, PointerButton button)
{
    finishDrawing();
    if (!gesture_.tabletDrives)
        press(point, button);
}

void DrawCanvas::mouseMove(QPoint point)
{
    if (!gesture_.tabletDrives)
        move(point);
}

void DrawCanvas::mouseRelease(QPoint point, PointerButton button)
{
    if (!gesture_.tabletDrives)
        release(point, button);
}

// A brush follows the tablet: its first packet with the tip down presses,
// the next ones move, the first with the tip up releases. The other pens
// only take the pressure as extra width.
void DrawCanvas::tabletPacket(QPoint point, int pressure, bool tipDown)
{
    finishDrawing();
    tabletSeen_ = true;
    lastPressure_ = std::max(pressure, 0);
    if (tools_.toolCode != ToolCode::Pen || !isBrush(tools_.penKind)) {
        tools_.pressureWidth = lastPressure_ / PressureDivisor(tools_.penKind);
        return;
    }
    if (tipDown && !gesture_.penDown) {
        gesture_.tabletDrives = true;
        gesture_.penDown = true;
        press(point, PointerButton::Left);
    } else if (tipDown) {
        move(point);
    } else if (gesture_.penDown) {
        release(point, PointerButton::Left);
        gesture_.penDown = false;
    }
}

void DrawCanvas::press(QPoint point, PointerButton button)
{
    gesture_.pressPoint = gesture_.lastPoint = gesture_.endPoint = point;
    gesture_.mouseDown = true;
    // A shape of several clicks keeps showing what it has so far.
    if (!isMultiClickShape())
        preview_.reset();
    switch (tools_.toolCode) {
    case ToolCode::Pen:
        if (tools_.penKind == PenKind::SymbolPen) {
            gesture_.lastStamp = QPoint(0, 0);
            stampSymbol(point);
            break;
        }
        // The start of every stroke survives, also while stopped. Either
        // button draws with a pen, so either starts the stroke here: a
        // stroke without its start would be replayed joined to the last one.
        pointerMoveAt(point, true);
        gesture_.brushPoint = point;
        gesture_.brushWidth = brushTargetWidth();
        break;
    case ToolCode::Line:
    case ToolCode::Shape:
        if (tools_.isShape(ShapeKind::Polyline) && gesture_.curveStages[0]) {
            polylineVertex(point);
        } else if (startsWithPointerMove(button)) {
            pointerMoveAt(point, true);
            if (tools_.isShape(ShapeKind::Polyline))
                gesture_.curveStages[0] = true;
        }
        break;
    case ToolCode::Mark:
        if (button == PointerButton::Left)
            drawMark(point);
        break;
    case ToolCode::Text:
        gesture_.mouseDown = false;
        if (button == PointerButton::Right && textBox_.visible)
            commitTextBox();
        else if (button == PointerButton::Left)
            placeTextBox(point);
        break;
    case ToolCode::Laser:
        // No gesture: the pointer's path goes on being recorded, as when
        // the button is up, so the player shows it moving.
        gesture_.mouseDown = false;
        pointerMoveAt(point, false);
        break;
    case ToolCode::Select:
    case ToolCode::DefaultMouse:
        // A press selects the object under it; on empty canvas, none.
        selectObject(objectAt(point));
        break;
    default:
        break;
    }
}

void DrawCanvas::pointerMoveAt(QPoint point, bool forced)
{
    PointerMove move;
    move.x = rounded(point.x());
    move.y = rounded(point.y());
    move.delay = takeDelay();
    makeRecord(move, forced);
}

void DrawCanvas::move(QPoint point)
{
    if (observer_)
        observer_->cursorAt(point);
    if (point.x() < 1 || point.y() < 1)
        return;
    if (!gesture_.mouseDown) {
        // The pointer's path is part of the recording.
        pointerMoveAt(point, false);
    } else if (tools_.toolCode == ToolCode::Pen) {
        penMove(point);
    } else if (tools_.toolCode == ToolCode::Eraser) {
        EraserPoint erase;
        erase.x = rounded(point.x());
        erase.y = rounded(point.y());
        erase.delay = takeDelay();
        erase.width = tools_.penWidth; // the square is 24 x 24 whatever the width
        makeRecord(erase, false);
    } else {
        shapeMove(point);
    }
    gesture_.lastPoint = point;
}

void DrawCanvas::release(QPoint point, PointerButton button)
{
    if (isMultiClickShape()) {
        const bool open = gesture_.mouseDown;
        gesture_.lastPoint = point;
        if (open)
            curveRelease(point, button);
        return;
    }
    if (gesture_.mouseDown)
        shapeRelease(point);
    gesture_.lastPoint = point;
    gesture_.mouseDown = false;
    preview_.reset();
}

quint8 DrawCanvas::penRecordWidth() const
{
    return widthByte(double(tools_.penWidth) + tools_.pressureWidth);
}

// Without a tablet a brush draws at the pen width, as if pressed evenly.
double DrawCanvas::brushTargetWidth() const
{
    return tabletSeen_ ? double(lastPressure_) / PressureDivisor(tools_.penKind)
                       : double(tools_.penWidth);
}

void DrawCanvas::penMove(QPoint point)
{
    if (isBrush(tools_.penKind)) {
        brushMove(point);
        return;
    }
    if (tools_.penKind == PenKind::SymbolPen) {
        const int apart = symbolWidth();
        if (std::abs(point.x() - gesture_.lastStamp.x()) >= apart ||
            std::abs(point.y() - gesture_.lastStamp.y()) >= apart)
            stampSymbol(point);
        return;
    }
    PenPoint p;
    p.x = rounded(point.x());
    p.y = rounded(point.y());
    p.delay = takeDelay();
    p.width = penRecordWidth();
    p.color = tools_.colorIndex;
    p.penType = static_cast<quint8>(tools_.penKind); // 0 ballpoint, 3 fountain pen, 4 spray
    makeRecord(p, false);
}

// A brush move is laid in three equal sub-steps whose widths run from the
// previous width towards the new one, so strokes swell and taper smoothly.
void DrawCanvas::brushMove(QPoint point)
{
    const QPointF from = gesture_.brushPoint;
    const QPointF to(point);
    const double w0 = gesture_.brushWidth;
    const double w1 = brushTargetWidth();
    for (int i = 0; i < 3; ++i) {
        const QPointF end = from + (to - from) * (i + 1) / 3.0;
        PenPoint p;
        p.x = rounded(end.x());
        p.y = rounded(end.y());
        p.delay = takeDelay();
        p.width = widthByte(w0 + i * (w1 - w0) / 3.0);
        p.color = tools_.colorIndex;
        p.penType = static_cast<quint8>(tools_.penKind);
        makeRecord(p, false);
    }
    gesture_.brushPoint = to;
    gesture_.brushWidth = w1;
}

// The symbol pen leaves its character in size 16 wherever it goes, a
// character's width apart.
void DrawCanvas::stampSymbol(QPoint point)
{
    TextBlock stamp;
    stamp.x = rounded(point.x());
    stamp.y = rounded(point.y());
    stamp.delay = takeDelay();
    stamp.text = tools_.symbolText;
    stamp.fontColor = Palette::value(tools_.colorIndex);
    stamp.fontSize = kSymbolFontSize;
    makeRecord(stamp, false);
    gesture_.lastStamp = point;
}

int DrawCanvas::symbolWidth() const
{
    TextBlock stamp;
    stamp.text = tools_.symbolText;
    stamp.fontSize = kSymbolFontSize;
    return std::max(
        1, QFontMetrics(textBlockFont(textBlockLook(stamp))).horizontalAdvance(tools_.symbolText));
}

} // namespace lsn
