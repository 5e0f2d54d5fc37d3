#include "apps/authoring/widgets/CanvasView.h"

#include "apps/authoring/widgets/CanvasRubberBand.h"
#include "apps/authoring/widgets/TextFontBar.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/TextBlockRenderer.h"
#include "core/record/DrawCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>

namespace lsn::authoring {
namespace {

constexpr int kMaxTextBoxChars = 1024;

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
    refresh();
}

int CanvasView::tabletPressure(qreal pressure)
{
    return static_cast<int>(std::lround(std::clamp<qreal>(pressure, 0, 1) * 1023));
}

void CanvasView::refresh()
{
    // Only what changed is composed and repainted: the canvas's dirty rect,
    // and the lifted region's frame where the view drew it and draws it now.
    QRect dirty = canvas_.takeDirtyRect();
    const QRect frame = regionFrame();
    if (frame != shownFrame_) {
        dirty |= shownFrame_.adjusted(-1, -1, 1, 1);
        dirty |= frame.adjusted(-1, -1, 1, 1);
        shownFrame_ = frame;
    }
    const QRect selected = selectionBounds();
    if (selected != shownSelection_) {
        if (!shownSelection_.isEmpty())
            dirty |= SelectionFrame::reach(shownSelection_);
        if (!selected.isEmpty())
            dirty |= SelectionFrame::reach(selected);
        shownSelection_ = selected;
    }
    if (!dirty.isEmpty()) {
        canvas_.composeInto(pageImage(), dirty);
        pageImageChanged(dirty);
    }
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
    editor_->setFont(boxFont(box));
    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Base,
                     QColor::fromRgb(Palette::pageRgb(canvas_.page()->Entry.colorIndex())));
    colours.setColor(QPalette::Text, QColor::fromRgb(Palette::rgbFromValue(box.fontColor)));
    editor_->setPalette(colours);
    // A little room to the right keeps the caret inside while typing.
    editor_->setGeometry(QRect(box.at, box.size + QSize(8, 4)));
    fontBar_->showFont(box);
    fontBar_->adjustSize();
    const int barTop = box.at.y() - fontBar_->height() - 2;
    fontBar_->move(std::max(0, box.at.x()),
                   barTop >= 0 ? barTop : box.at.y() + box.size.height() + 6);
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
    if (text.size() > kMaxTextBoxChars) {
        text.truncate(kMaxTextBoxChars);
        editor_->setPlainText(text);
        editor_->moveCursor(QTextCursor::End);
        return; // setPlainText came back here with the cut text
    }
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
    if (selection_.active())
        return selection_.target();
    const auto bounds = canvas_.selectedBounds();
    return bounds ? bounds->toRect() : QRect();
}

bool CanvasView::grabsRegion(QPoint point) const
{
    const auto& region = canvas_.floatingRegion();
    return region && region->contains(point) && canvas_.tools().toolCode == ToolCode::DefaultMouse;
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    PageView::paintEvent(event);
    QPainter painter(this);
    if (const auto& preview = canvas_.shapePreview())
        paintRubberBand(painter, *preview);
    if (canvas_.floatingRegion()) {
        // The frame that moves the lifted region; where it would go while dragged.
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        const QRect frame = regionFrame();
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if (const QRect selected = selectionBounds(); !selected.isEmpty())
        SelectionFrame::paint(painter, selected);
}

QRect CanvasView::regionFrame() const
{
    const auto& region = canvas_.floatingRegion();
    if (!region)
        return {};
    return draggingRegion_ ? regionTarget_ : *region;
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (!drawingButton(event->button()))
        return;
    const QPoint point = event->position().toPoint();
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
    const QRect selected = selectionBounds();
    if (left && selectsObjects() && !selected.isEmpty() && selection_.begin(selected, point)) {
        canvasPressed_ = false;
        return;
    }
    canvas_.mousePress(point, buttonOf(event->button()));
    canvasPressed_ = true;
    // A press under the select tool selects the object under it; holding
    // the button drags it.
    if (selectsObjects() && canvas_.selectedObject()) {
        if (left)
            selection_.begin(selectionBounds(), point);
        else
            emit objectMenuRequested(event->globalPosition().toPoint());
    }
    refresh();
    emit toolMayHaveChanged();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (draggingRegion_) {
        regionTarget_ = canvas_.floatingRegion()->translated(point - grabbedAt_);
        refresh();
        return;
    }
    if (selection_.active()) {
        selection_.follow(point);
        refresh();
        return;
    }
    canvas_.mouseMove(point);
    refresh();
    // Over the selected object's frame the cursor tells what a press would grab.
    if (const QRect selected = selectionBounds(); selectsObjects() && !selected.isEmpty()) {
        const auto grip = SelectionFrame::gripAt(selected, point);
        if (grip != SelectionFrame::Grip::None)
            setCursor(SelectionFrame::cursorFor(grip));
    }
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drawingButton(event->button()))
        return;
    const QPoint point = event->position().toPoint();
    if (draggingRegion_) {
        draggingRegion_ = false;
        if (regionTarget_ != *canvas_.floatingRegion())
            canvas_.moveFloatingRegion(regionTarget_);
        refresh();
        return;
    }
    if (selection_.active()) {
        const QRect from = canvas_.selectedBounds().value_or(QRectF()).toRect();
        const QRect to = selection_.finish();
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
    canvas_.tabletPacket(event->position().toPoint(), tabletPressure(event->pressure()), tipDown);
    if (!brush) {
        event->ignore();
        return;
    }
    event->accept();
    refresh();
    if (event->type() == QEvent::TabletRelease)
        emit toolMayHaveChanged();
}

} // namespace lsn::authoring
