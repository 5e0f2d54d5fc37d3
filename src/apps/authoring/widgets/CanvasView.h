#pragma once

#include "apps/authoring/widgets/SelectionFrame.h"
#include "ui/PageView.h"

#include <QRect>

class QPlainTextEdit;

namespace lsn {
class DrawCanvas;
}

namespace lsn::authoring {

class TextFontBar;

// The page being recorded, as the teacher draws on it: the shared page view
// showing the canvas's picture, with the rubber band of a gesture in
// progress, the frame of a floating region and the text box over it. It
// turns mouse and tablet input into canvas calls and draws nothing itself.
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
    SelectionFrame selection_;
    QRect shownSelection_; // the selection frame last drawn
    bool canvasPressed_ = false;
};

} // namespace lsn::authoring
