#pragma once

#include "apps/authoring/widgets/SelectionFrame.h"
#include "ui/PageView.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QRect>
#include <deque>
#include <optional>

class QPlainTextEdit;
class QTimer;

namespace lsn {
class DrawCanvas;
}

namespace lsn::authoring {

class TextFontBar;

// The page being recorded, as the teacher draws on it: the shared page view
// showing the canvas's picture, with the rubber band of a gesture in
// progress, the frame of a floating region and the text box over it. It
// turns mouse and tablet input into canvas calls and draws nothing itself.
//
// The page may be zoomed (a view setting, never part of the lesson): input
// is mapped to the page pixel under the pointer, so the canvas and its
// records only ever see page coordinates, as at 100 %.
class CanvasView : public PageView
{
    Q_OBJECT

public:
    // `canvas` must outlive the view.
    explicit CanvasView(DrawCanvas& canvas, QWidget* parent = nullptr);

    // Tablet pressure (0..1) in the tablet's normal-pressure range, 0..1023,
    // which the pens' divisors expect.
    static int tabletPressure(qreal pressure);

    // Shows the canvas as it is now. The one place the view repaints from
    // the canvas.
    void refresh();

    // The text box (`InputMemo`) and its font bar.
    QPlainTextEdit* textEditor() const { return editor_; }
    TextFontBar* fontBar() const { return fontBar_; }
    bool textBoxVisible() const;
    // The pen cursor of the settings (CursorDefault): "5" hides the pointer
    // over the page for every drawing tool (touch screens), "4" keeps the
    // system's arrow, the others show the drawing cross.
    void setCursorStyle(const QString& style);

    // Zoom: `zoom` widget pixels per page pixel, keeping the page point
    // under `anchor` (widget coordinates) where it is on screen; without an
    // anchor the middle of what is shown stays.
    void zoomTo(double zoom);
    void zoomTo(double zoom, QPointF anchor);
    // `steps` levels up (positive) or down from the present scale.
    void zoomBy(int steps);
    void zoomBy(int steps, QPointF anchor);
    // The page fitted to the window, following it as it resizes.
    void fitPage();
    // The zoom level `steps` levels from `scale`, within the levels offered.
    static double steppedZoom(double scale, int steps);

    // Space is held or the page is being dragged: presses pan.
    bool isPanning() const { return panning_ || spaceHeld_; }

    // The laser pointer's trail, newest last, in page coordinates.
    int laserTrailLength() const { return static_cast<int>(trail_.size()); }

signals:
    // A gesture ended or the text box came or went: the tool may have
    // changed (most one-shot tools end in the default mouse).
    void toolMayHaveChanged();
    // "颜色" on the font bar.
    void textColorRequested();
    // A right press on an object under the select tool: its pop-up menu.
    void objectMenuRequested(QPoint globalPos);
    // A click with the emoticon tool.
    void stampRequested(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    // Ctrl zooms about the pointer, Shift scrolls sideways, plain scrolls a line.
    void wheelEvent(QWheelEvent* event) override;
    // Space held: a left drag pans the page.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void syncTextBox();
    void editorTextChanged();
    void fontChosen(const QString& name, int size, bool bold, bool italic, bool underline);
    void commitText();
    void cancelText();
    void updateCursorShape();
    bool grabsRegion(QPoint point) const;
    QRect regionFrame() const; // the lifted region's frame as drawn, or empty
    // The selection frame (SelectionFrame): around the selected object, or
    // where a drag would put it; empty without a selection.
    QRect selectionBounds() const;
    bool selectsObjects() const;
    // Panning with the middle button or Space and the left one.
    bool startsPan(const QMouseEvent* event) const;
    void panTo(QPointF globalPoint);
    // The widget point in the scroll area's viewport (itself without one).
    QPoint inViewport(QPointF widgetPoint) const;
    void scaleFollowed();
    // The laser pointer at `page` (none: it left the page).
    void laserAt(std::optional<QPointF> page);
    void fadeLaser();
    QRect laserReach() const; // widget pixels the dot and trail cover
    void paintLaser(QPainter& painter) const;

    DrawCanvas& canvas_;
    QPlainTextEdit* editor_ = nullptr;
    TextFontBar* fontBar_ = nullptr;
    bool syncing_ = false;
    // Dragging the floating region: where it was grabbed and where it would go.
    bool draggingRegion_ = false;
    QPoint grabbedAt_;
    QRect regionTarget_;
    QRect shownFrame_; // the frame last drawn
    QString cursorStyle_ = QStringLiteral("1");
    // Dragging the selection frame: the grip is found in widget pixels (the
    // handles keep their size at any zoom), the object moves in page pixels.
    SelectionFrame::Grip grip_ = SelectionFrame::Grip::None;
    QRect gripFrom_;       // page
    QPointF grippedAt_;    // widget
    QRect gripTarget_;     // page
    QRect shownSelection_; // the selection frame last drawn (page)
    bool canvasPressed_ = false;
    // The page pixel the last move was handed to the canvas at: zoomed in,
    // several widget pixels lie on one page pixel, and moving between them
    // draws nothing new.
    std::optional<QPoint> lastMove_;
    int zoomRemainder_ = 0;
    int sideRemainder_ = 0;
    bool spaceHeld_ = false;
    bool panning_ = false;
    QPointF panFrom_; // global
    QPoint panBars_;  // the scroll bars' values when the pan began
    // The laser pointer: where it was, page coordinates and when.
    struct TrailPoint
    {
        QPointF at;
        qint64 ms;
    };
    std::deque<TrailPoint> trail_;
    bool laserShown_ = false;
    QElapsedTimer laserClock_;
    QTimer* laserFade_ = nullptr;
    QRect shownLaser_;
};

} // namespace lsn::authoring
