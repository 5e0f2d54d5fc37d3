#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace lsn::player {

// A picture pasted over the page: a layer of its own above the lesson and
// the notes, kept in memory and never written to the notes. A click selects
// it (it takes the focus and shows its frame), dragging moves it, dragging
// the handle at its lower right corner resizes it and Delete removes it.
class PastedPicture : public QWidget
{
    Q_OBJECT

public:
    // Shown at `at` over `page` at its own size, scaled down to fit the page.
    PastedPicture(const QImage& picture, QPoint at, QWidget* page);

    const QImage& picture() const { return picture_; }
    bool selected() const { return hasFocus(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect handle() const;

    QImage picture_;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    QPoint grab_;     // where the drag began, in the page
    QRect startRect_; // the geometry when it began
};

} // namespace lsn::player
