#pragma once

#include <QImage>
#include <QWidget>

class QScrollArea;

namespace lsn {

// The page as the player shows it: the composed page picture at 1:1, placed
// in a QScrollArea (setWidget) by the window. It is also the parent of the
// controls the page carries, so they scroll with it.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    // Shows `image` and takes its size.
    void setImage(const QImage& image);
    // Takes a freshly composed picture of the same size, repainting `dirty`.
    void updateImage(const QImage& image, const QRect& dirty);
    const QImage& image() const { return image_; }

    // Automatic scrolling: when `point` (page coordinates) lies outside the
    // visible part, scroll so that it is centred. True when it scrolled.
    bool scrollToCentre(QPoint point);

    // The scroll area showing this page; null when there is none.
    QScrollArea* scrollArea() const;

    QSize sizeHint() const override;

protected:
    // For views that compose the page in place: the picture shown, and the
    // call that repaints `dirty` of it afterwards. Composing into the view's
    // own picture avoids copying the whole page for every small change.
    QImage& pageImage() { return image_; }
    void pageImageChanged(const QRect& dirty);

    void paintEvent(QPaintEvent* event) override;
    // One line per notch, vertically, and the page takes the focus.
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage image_;
    int wheelRemainder_ = 0;
};

} // namespace lsn
