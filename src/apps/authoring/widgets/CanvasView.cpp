#include "apps/authoring/widgets/CanvasView.h"

#include "apps/authoring/widgets/CanvasRubberBand.h"
#include "apps/authoring/widgets/TextFontBar.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/TextBlockRenderer.h"
#include "core/record/DrawCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace lsn::authoring {
namespace {

constexpr int kMaxTextBoxChars = 1024;

// The zoom levels the steps go through.
constexpr double kZoomLevels[] = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1.0, 1.25,
                                  1.5,  2.0,     3.0, 4.0,     6.0,  8.0};

// How long the laser's trail lasts, and its dot's radius in widget pixels.
constexpr qint64 kLaserTrailMs = 350;
constexpr double kLaserRadius = 5.0;

// Every button but the right one counts as left, so callers sort out the others with drawingButton
// first.
PointerButton buttonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? PointerButton::Right : PointerButton::Left;
}

bool drawingButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

QFont boxFont(const TextBox& box)
{
    TextBlock block;
    block.fontName = box.fontName;
    block.fontSize = box.fontSize;
    block.bold = box.bold ? 1 : 0;
    block.italic = box.italic ? 1 : 0;
    block.underline = box.underline ? 1 : 0;
    return textBlockFont(block);
}

} // namespace

CanvasView::CanvasView(DrawCanvas& canvas, QWidget* parent) : PageView(parent), canvas_(canvas)
{
    setObjectName(QStringLiteral("PaintBox"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TabletTracking);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("InputMemo"));
    editor_->setFrameStyle(QFrame::NoFrame);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->document()->setDocumentMargin(0);
    editor_->hide();
    connect(editor_, &QPlainTextEdit::textChanged, this, &CanvasView::editorTextChanged);

    fontBar_ = new TextFontBar(this);
    fontBar_->hide();
    connect(fontBar_, &TextFontBar::fontChanged, this, &CanvasView::fontChosen);
    connect(fontBar_, &TextFontBar::colorClicked, this, &CanvasView::textColorRequested);
    connect(fontBar_, &TextFontBar::commitClicked, this, &CanvasView::commitText);
    connect(fontBar_, &TextFontBar::cancelClicked, this, &CanvasView::cancelText);
    connect(this, &PageView::scaleChanged, this, &CanvasView::scaleFollowed);

    laserClock_.start();
    laserFade_ = new QTimer(this);
    laserFade_->setInterval(30);
    connect(laserFade_, &QTimer::timeout, this, &CanvasView::fadeLaser);
    refresh();
}

int CanvasView::tabletPressure(qreal pressure)
{
    // Maps 0 to 1 onto 0 to 1023, rounding to the nearest: 0.5 gives 512. Values outside are
    // clamped first.
    return static_cast<int>(std::lround(std::clamp<qreal>(pressure, 0, 1) * 1023));
}

void CanvasView::refresh()
{
    // Only what changed is composed and repainted: the canvas's dirty rect,
    // and the lifted region's frame where the view drew it and draws it now.
    // The frames are drawn in widget pixels over the page, so what they
    // touch is repainted without composing the page again.
    const QRect dirty = canvas_.takeDirtyRect();
    QRect overlay;
    const QRect frame = regionFrame();
    if (frame != shownFrame_) {
        if (!shownFrame_.isEmpty())
            overlay |= rectFromPage(shownFrame_).adjusted(-1, -1, 1, 1);
        if (!frame.isEmpty())
            overlay |= rectFromPage(frame).adjusted(-1, -1, 1, 1);
        shownFrame_ = frame;
    }
    const QRect selected = selectionBounds();
    if (selected != shownSelection_) {
        if (!shownSelection_.isEmpty())
            overlay |= SelectionFrame::reach(rectFromPage(shownSelection_));
        if (!selected.isEmpty())
            overlay |= SelectionFrame::reach(rectFromPage(selected));
        shownSelection_ = selected;
    }
    if (!dirty.isEmpty()) {
        canvas_.composeInto(pageImage(), dirty);
        pageImageChanged(dirty);
    }
    if (!overlay.isEmpty())
        update(overlay);
    // Another tool taken up: the laser's dot goes at once.
    if (!trail_.empty() && canvas_.tools().toolCode != ToolCode::Laser)
        fadeLaser();
    syncTextBox();
    updateCursorShape();
}

bool CanvasView::textBoxVisible() const
{
    return canvas_.textBox().visible;
}

// The editor follows the canvas's box: place, size, font and colours.
void CanvasView::syncTextBox()
{
    const TextBox& box = canvas_.textBox();
    const bool wasVisible = editor_->isVisible();
    if (!box.visible) {
        if (wasVisible) {
            editor_->hide();
            fontBar_->hide();
            emit toolMayHaveChanged();
        }
        return;
    }
    syncing_ = true;
    if (editor_->toPlainText() != box.text)
        editor_->setPlainText(box.text);
    // The box is zoomed with the page, its text too.
    QFont font = boxFont(box);
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale()))));
    editor_->setFont(font);
    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Base,
                     QColor::fromRgb(Palette::pageRgb(canvas_.page()->Entry.colorIndex())));
    colours.setColor(QPalette::Text, QColor::fromRgb(Palette::rgbFromValue(box.fontColor)));
    editor_->setPalette(colours);
    // A little room to the right keeps the caret inside while typing.
    const QRect shown = rectFromPage(QRect(box.at, box.size));
    editor_->setGeometry(QRect(shown.topLeft(), shown.size() + QSize(8, 4)));
    fontBar_->showFont(box);
    fontBar_->adjustSize();
    const int barTop = shown.y() - fontBar_->height() - 2;
    fontBar_->move(std::max(0, shown.x()), barTop >= 0 ? barTop : shown.bottom() + 7);
    syncing_ = false;
    if (!wasVisible) {
        editor_->show();
        fontBar_->show();
        fontBar_->raise();
        editor_->setFocus(Qt::OtherFocusReason);
        emit toolMayHaveChanged();
    }
}

void CanvasView::editorTextChanged()
{
    if (syncing_)
        return;
    QString text = editor_->toPlainText();
    // Pasting 1030 characters keeps the first 1024. The nested call made by setPlainText hands the
    // cut text to the canvas, and the caret is then moved from the start back to the end.
    if (text.size() > kMaxTextBoxChars) {
        text.truncate(kMaxTextBoxChars);
        editor_->setPlainText(text);
        editor_->moveCursor(QTextCursor::End);
        return; // setPlainText came back here with the cut text
    }
    // The sync afterwards fits the editor to the box as the canvas has it with the new text.
    canvas_.setTextBoxText(text);
    syncTextBox();
}

void CanvasView::fontChosen(const QString& name, int size, bool bold, bool italic, bool underline)
{
    canvas_.setTextBoxFont(name, size, bold, italic, underline);
    syncTextBox();
    editor_->setFocus(Qt::OtherFocusReason);
}

void CanvasView::commitText()
{
    canvas_.commitTextBox();
    refresh();
    setFocus(Qt::OtherFocusReason);
}

void CanvasView::cancelText()
{
    canvas_.cancelTextBox();
    // Cancelling also leaves the text tool, which commitText does not do here. It is set before
    // refresh so that the cursor follows.
    canvas_.tools().toolCode = ToolCode::DefaultMouse;
    refresh();
    setFocus(Qt::OtherFocusReason);
}

namespace {

// The ballpoint's pointer: a pen ("1") or a pencil ("3") leaning right,
// its tip on the point that draws.
QCursor penCursor(bool pencil)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to pixel (1, 22), where the tip is drawn and which is also the hot spot
    // given to QCursor below. Change both together, or the pen draws beside its tip.
    painter.translate(1, 22);
    painter.rotate(-45);
    const QColor body = pencil ? QColor(240, 190, 40) : QColor(40, 60, 120);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(body);
    painter.drawRect(QRectF(6, -2.5, 20, 5));
    QPolygonF tip;
    tip << QPointF(0, 0) << QPointF(6, -2.5) << QPointF(6, 2.5);
    painter.setBrush(pencil ? QColor(235, 210, 170) : QColor(200, 200, 200));
    painter.drawPolygon(tip);
    // The painter has to let go of the pixmap before the cursor copies it.
    painter.end();
    return QCursor(pixmap, 1, 22);
}

} // namespace

void CanvasView::setCursorStyle(const QString& style)
{
    cursorStyle_ = style;
    updateCursorShape();
}

void CanvasView::updateCursorShape()
{
    const ToolCode code = canvas_.tools().toolCode;
    if (panning_ || spaceHeld_) {
        setCursor(panning_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return;
    }
    if (code == ToolCode::Laser) {
        // The red dot is the pointer.
        setCursor(Qt::BlankCursor);
        return;
    }
    const bool drawing = code != ToolCode::Text && code != ToolCode::DefaultMouse &&
                         code != ToolCode::Select && code != ToolCode::AreaMove;
    if (drawing && cursorStyle_ == QLatin1String("5")) {
        setCursor(Qt::BlankCursor);
        return;
    }
    if (drawing && cursorStyle_ == QLatin1String("4")) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    switch (code) {
    case ToolCode::Text:
        setCursor(Qt::IBeamCursor);
        break;
    case ToolCode::DefaultMouse:
        setCursor(Qt::ArrowCursor);
        break;
    case ToolCode::Select:
        setCursor(Qt::SizeAllCursor);
        break;
    case ToolCode::Emoticon:
        setCursor(Qt::DragCopyCursor);
        break;
    case ToolCode::Pen:
        if (canvas_.tools().penKind == PenKind::Ballpoint &&
            (cursorStyle_ == QLatin1String("1") || cursorStyle_ == QLatin1String("3")))
            setCursor(penCursor(cursorStyle_ == QLatin1String("3")));
        else
            setCursor(Qt::CrossCursor);
        break;
    case ToolCode::Eraser:
    case ToolCode::AreaEraser:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        setCursor(Qt::CrossCursor);
        break;
    }
}

bool CanvasView::selectsObjects() const
{
    const ToolCode code = canvas_.tools().toolCode;
    return code == ToolCode::Select || code == ToolCode::DefaultMouse;
}

QRect CanvasView::selectionBounds() const
{
    if (grip_ != SelectionFrame::Grip::None)
        return gripTarget_;
    const auto bounds = canvas_.selectedBounds();
    return bounds ? bounds->toRect() : QRect();
}

// With another tool chosen, a press inside the lifted region goes on to the canvas.
bool CanvasView::grabsRegion(QPoint point) const
{
    const auto& region = canvas_.floatingRegion();
    return region && region->contains(point) && canvas_.tools().toolCode == ToolCode::DefaultMouse;
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    PageView::paintEvent(event);
    QPainter painter(this);
    if (const auto& preview = canvas_.shapePreview()) {
        // The band is what the record will draw, so it zooms like the ink.
        painter.save();
        painter.scale(scale(), scale());
        paintRubberBand(painter, *preview);
        painter.restore();
    }
    if (canvas_.floatingRegion()) {
        // The frame that moves the lifted region; where it would go while dragged.
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        const QRect frame = rectFromPage(regionFrame());
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if (const QRect selected = selectionBounds(); !selected.isEmpty())
        SelectionFrame::paint(painter, rectFromPage(selected));
    paintLaser(painter);
}

QRect CanvasView::regionFrame() const
{
    const auto& region = canvas_.floatingRegion();
    if (!region)
        return {};
    // The canvas keeps the region at its old place until the button goes up.
    return draggingRegion_ ? regionTarget_ : *region;
}

bool CanvasView::startsPan(const QMouseEvent* event) const
{
    return event->button() == Qt::MiddleButton || (spaceHeld_ && event->button() == Qt::LeftButton);
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (startsPan(event) && scrollArea()) {
        panning_ = true;
        panFrom_ = event->globalPosition();
        panBars_ = QPoint(scrollArea()->horizontalScrollBar()->value(),
                          scrollArea()->verticalScrollBar()->value());
        updateCursorShape();
        return;
    }
    if (!drawingButton(event->button()) || panning_)
        return;
    const QPoint point = toPage(event->position());
    lastMove_.reset();
    if (event->button() == Qt::LeftButton && grabsRegion(point)) {
        draggingRegion_ = true;
        grabbedAt_ = point;
        regionTarget_ = *canvas_.floatingRegion();
        return;
    }
    if (canvas_.tools().toolCode == ToolCode::Emoticon) {
        if (event->button() == Qt::LeftButton)
            emit stampRequested(point);
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    // The selected object's frame takes the press first: a handle resizes
    // it, the body moves it.
    auto grab = [this, event](const QRect& bounds) {
        grip_ = SelectionFrame::gripAt(rectFromPage(bounds), event->position().toPoint());
        gripFrom_ = gripTarget_ = bounds;
        grippedAt_ = event->position();
        return grip_ != SelectionFrame::Grip::None;
    };
    const QRect selected = selectionBounds();
    if (left && selectsObjects() && !selected.isEmpty() && grab(selected)) {
        canvasPressed_ = false;
        return;
    }
    canvas_.mousePress(point, buttonOf(event->button()));
    canvasPressed_ = true;
    // A press under the select tool selects the object under it; holding
    // the button drags it.
    if (selectsObjects() && canvas_.selectedObject()) {
        if (left)
            grab(selectionBounds());
        else
            emit objectMenuRequested(event->globalPosition().toPoint());
    }
    laserAt(event->position() / scale());
    refresh();
    emit toolMayHaveChanged();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (panning_) {
        panTo(event->globalPosition());
        return;
    }
    const QPoint point = toPage(event->position());
    if (draggingRegion_) {
        regionTarget_ = canvas_.floatingRegion()->translated(point - grabbedAt_);
        refresh();
        return;
    }
    if (grip_ != SelectionFrame::Grip::None) {
        // The drag in page pixels, so an object keeps the sides not dragged.
        const QPointF delta = (event->position() - grippedAt_) / scale();
        gripTarget_ = SelectionFrame::dragged(
            gripFrom_, grip_, QPoint(int(std::lround(delta.x())), int(std::lround(delta.y()))));
        refresh();
        return;
    }
    laserAt(event->position() / scale());
    if (lastMove_ == point)
        return;
    lastMove_ = point;
    canvas_.mouseMove(point);
    refresh();
    // Over the selected object's frame the cursor tells what a press would grab.
    if (const QRect selected = selectionBounds(); selectsObjects() && !selected.isEmpty()) {
        const auto grip =
            SelectionFrame::gripAt(rectFromPage(selected), event->position().toPoint());
        if (grip != SelectionFrame::Grip::None)
            setCursor(SelectionFrame::cursorFor(grip));
    }
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (panning_) {
        if (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton) {
            panning_ = false;
            updateCursorShape();
        }
        return;
    }
    if (!drawingButton(event->button()))
        return;
    const QPoint point = toPage(event->position());
    lastMove_.reset();
    if (draggingRegion_) {
        draggingRegion_ = false;
        if (regionTarget_ != *canvas_.floatingRegion())
            canvas_.moveFloatingRegion(regionTarget_);
        refresh();
        return;
    }
    if (grip_ != SelectionFrame::Grip::None) {
        const QRect from = canvas_.selectedBounds().value_or(QRectF()).toRect();
        const QRect to = gripTarget_;
        grip_ = SelectionFrame::Grip::None;
        if (to != from)
            canvas_.placeSelected(to);
        if (canvasPressed_)
            canvas_.mouseRelease(point, buttonOf(event->button()));
        canvasPressed_ = false;
        refresh();
        emit toolMayHaveChanged();
        return;
    }
    canvas_.mouseRelease(point, buttonOf(event->button()));
    refresh();
    emit toolMayHaveChanged();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click drops a lifted region where it stands.
    if (canvas_.floatingRegion()) {
        canvas_.commitPendingEdits();
        refresh();
        emit toolMayHaveChanged();
        return;
    }
    // Qt sends this in place of the second press, so without it every second dab of quick clicking
    // would be lost.
    mousePressEvent(event);
}

// A brush follows the tablet itself: the event is taken, so Qt makes no
// mouse event of it and the stroke is drawn once. For the other pens the
// tablet only gives pressure; the mouse event Qt makes from it draws.
void CanvasView::tabletEvent(QTabletEvent* event)
{
    const ToolState& tools = canvas_.tools();
    const bool brush = tools.toolCode == ToolCode::Pen && isBrush(tools.penKind);
    const bool tipDown =
        event->type() != QEvent::TabletRelease && event->buttons().testFlag(Qt::LeftButton);
    if (panning_) {
        event->ignore();
        return;
    }
    canvas_.tabletPacket(toPage(event->position()), tabletPressure(event->pressure()), tipDown);
    if (!brush) {
        event->ignore();
        return;
    }
    event->accept();
    refresh();
    if (event->type() == QEvent::TabletRelease)
        emit toolMayHaveChanged();
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        setFocus(Qt::MouseFocusReason);
        // A notch is one level; touch pads send less at a time, so the rest is kept.
        zoomRemainder_ += event->angleDelta().y();
        const int steps = zoomRemainder_ / 120;
        zoomRemainder_ -= steps * 120;
        if (steps != 0)
            zoomBy(steps, event->position());
        event->accept();
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        setFocus(Qt::MouseFocusReason);
        QScrollArea* area = scrollArea();
        if (!area) {
            event->ignore();
            return;
        }
        // Some systems turn a shifted wheel sideways themselves.
        const QPoint delta = event->angleDelta();
        sideRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
        const int notches = sideRemainder_ / 120;
        sideRemainder_ -= notches * 120;
        QScrollBar* bar = area->horizontalScrollBar();
        bar->setValue(bar->value() - notches * bar->singleStep());
        event->accept();
        return;
    }
    PageView::wheelEvent(event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            updateCursorShape();
        }
        event->accept();
        return;
    }
    PageView::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat()) {
            spaceHeld_ = false;
            updateCursorShape();
        }
        event->accept();
        return;
    }
    PageView::keyReleaseEvent(event);
}

void CanvasView::leaveEvent(QEvent* event)
{
    laserAt(std::nullopt);
    PageView::leaveEvent(event);
}

void CanvasView::panTo(QPointF globalPoint)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    const QPointF moved = globalPoint - panFrom_;
    area->horizontalScrollBar()->setValue(panBars_.x() - int(std::lround(moved.x())));
    area->verticalScrollBar()->setValue(panBars_.y() - int(std::lround(moved.y())));
}

QPoint CanvasView::inViewport(QPointF widgetPoint) const
{
    QScrollArea* area = scrollArea();
    const QPoint point = widgetPoint.toPoint();
    return area ? mapTo(area->viewport(), point) : point;
}

double CanvasView::steppedZoom(double scale, int steps)
{
    double zoom = scale;
    for (; steps > 0; --steps) {
        const auto next = std::find_if(std::begin(kZoomLevels), std::end(kZoomLevels),
                                       [zoom](double level) { return level > zoom * (1 + 1e-6); });
        zoom = next == std::end(kZoomLevels) ? kZoomLevels[std::size(kZoomLevels) - 1] : *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(std::rbegin(kZoomLevels), std::rend(kZoomLevels),
                                       [zoom](double level) { return level < zoom * (1 - 1e-6); });
        zoom = next == std::rend(kZoomLevels) ? kZoomLevels[0] : *next;
    }
    return zoom;
}

void CanvasView::zoomTo(double zoom)
{
    // The middle of what the viewport shows of the page stays put.
    QScrollArea* area = scrollArea();
    if (!area) {
        setZoom(zoom);
        return;
    }
    const QWidget* viewport = area->viewport();
    const QRect visible =
        QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(rect());
    zoomTo(zoom, QPointF(visible.center()));
}

void CanvasView::zoomTo(double zoom, QPointF anchor)
{
    const QPointF page = anchor / scale();
    const QPoint onScreen = inViewport(anchor);
    setZoom(zoom);
    if (QScrollArea* area = scrollArea()) {
        area->horizontalScrollBar()->setValue(int(std::lround(page.x() * scale())) - onScreen.x());
        area->verticalScrollBar()->setValue(int(std::lround(page.y() * scale())) - onScreen.y());
    }
}

void CanvasView::zoomBy(int steps)
{
    zoomTo(steppedZoom(scale(), steps));
}

void CanvasView::zoomBy(int steps, QPointF anchor)
{
    zoomTo(steppedZoom(scale(), steps), anchor);
}

void CanvasView::fitPage()
{
    setFitToWindow(true);
}

// What stands over the page in page coordinates follows a new scale.
void CanvasView::scaleFollowed()
{
    lastMove_.reset();
    syncTextBox();
    update();
}

void CanvasView::laserAt(std::optional<QPointF> page)
{
    const bool laser = canvas_.tools().toolCode == ToolCode::Laser;
    if (!laser && trail_.empty() && !laserShown_)
        return;
    if (laser && page) {
        trail_.push_back({*page, laserClock_.elapsed()});
        laserShown_ = true;
    } else {
        laserShown_ = false;
    }
    fadeLaser();
}

// The trail's old points go; the timer runs while there is a trail to fade.
void CanvasView::fadeLaser()
{
    const qint64 now = laserClock_.elapsed();
    // While shown, the newest point is the dot and stays however old.
    const size_t kept = laserShown_ ? 1 : 0;
    while (trail_.size() > kept && now - trail_.front().ms > kLaserTrailMs)
        trail_.pop_front();
    if (canvas_.tools().toolCode != ToolCode::Laser) {
        trail_.clear();
        laserShown_ = false;
    }
    const QRect reach = laserReach();
    if (reach != shownLaser_) {
        update(shownLaser_ | reach);
        shownLaser_ = reach;
    }
    const bool fading = trail_.size() > 1 || (!laserShown_ && !trail_.empty());
    if (fading && !laserFade_->isActive())
        laserFade_->start();
    else if (!fading)
        laserFade_->stop();
}

QRect CanvasView::laserReach() const
{
    QRectF reach;
    for (const TrailPoint& point : trail_) {
        const QPointF at = point.at * scale();
        reach |= QRectF(at, at).adjusted(-kLaserRadius * 2, -kLaserRadius * 2, kLaserRadius * 2,
                                         kLaserRadius * 2);
    }
    return reach.toAlignedRect();
}

void CanvasView::paintLaser(QPainter& painter) const
{
    if (trail_.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qint64 now = laserClock_.elapsed();
    // The trail thins and fades with age; the dot itself glows.
    for (size_t i = 0; i + 1 < trail_.size(); ++i) {
        const double life = 1.0 - std::clamp(double(now - trail_[i].ms) / kLaserTrailMs, 0.0, 1.0);
        const QPointF from = trail_[i].at * scale();
        const QPointF to = trail_[i + 1].at * scale();
        QColor red(255, 0, 0, int(160 * life));
        painter.setPen(QPen(red, std::max(1.0, kLaserRadius * life), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
    }
    painter.setPen(Qt::NoPen);
    if (laserShown_) {
        const QPointF at = trail_.back().at * scale();
        painter.setBrush(QColor(255, 0, 0, 70));
        painter.drawEllipse(at, kLaserRadius * 1.8, kLaserRadius * 1.8);
        painter.setBrush(QColor(255, 20, 20));
        painter.drawEllipse(at, kLaserRadius, kLaserRadius);
        painter.setBrush(QColor(255, 200, 200));
        painter.drawEllipse(at, kLaserRadius * 0.35, kLaserRadius * 0.35);
    }
    painter.restore();
}

} // namespace lsn::authoring
