#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace lsn {

// The page as the player shows it: the composed page picture, placed in a
// QScrollArea (setWidget) by the window and centred there when smaller than
// it. It is also the parent of the controls the page carries, so they scroll
// with it.
//
// The picture may be drawn at a device pixel ratio above 1 (its
// devicePixelRatio() says so); the page's own size is then its
// device-independent size. At 1:1 one page pixel takes one widget pixel
// (and so exactly ratio device pixels); with fitToWindow the page is scaled
// smoothly, keeping its aspect, to fill the scroll area's viewport. Widget
// and page coordinates differ by scale().
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    // Shows `image` and takes its size.
    void setImage(const QImage& image);
    // Takes a freshly composed picture of the same size, repainting `dirty`
    // (page coordinates).
    void updateImage(const QImage& image, const QRect& dirty);
    const QImage& image() const { return image_; }
    // The page's size in page pixels, whatever its picture's pixel ratio.
    QSize pageSize() const;

    // Fitting the page to the viewport; off (1:1) by default.
    void setFitToWindow(bool on);
    bool fitToWindow() const { return fit_; }
    // The page drawn `zoom` widget pixels per page pixel (the editor's
    // zoom); fitting goes off. Kept between 1/16 and 16.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // Widget pixels per page pixel: the zoom, or what fitting gives.
    double scale() const { return scale_; }
    // The page pixel under a widget point; a point between widget pixels
    // (a tablet's) reaches every page pixel when zoomed out too.
    QPoint toPage(QPoint widgetPoint) const;
    QPoint toPage(QPointF widgetPoint) const;
    QPoint fromPage(QPoint pagePoint) const;
    // What repainting `pageRect` touches on the widget (smoothing reaches
    // past the rectangle's own pixels).
    QRect fromPage(const QRect& pageRect) const;
    // Where `pageRect` lies on the widget, corner to corner, and back.
    QRect rectFromPage(const QRect& pageRect) const;
    QRect rectToPage(const QRect& widgetRect) const;

    // Automatic scrolling: when `point` (page coordinates) lies outside the
    // visible part, scroll so that it is centred. True when it scrolled.
    bool scrollToCentre(QPoint point);

    // The scroll area showing this page; null when there is none.
    QScrollArea* scrollArea() const;

    QSize sizeHint() const override;

signals:
    // The page's scale on screen changed (fitting turned on or off, the
    // viewport or the page resized).
    void scaleChanged(double scale);

protected:
    // For views that compose the page in place: the picture shown, and the
    // call that repaints `dirty` of it afterwards. Composing into the view's
    // own picture avoids copying the whole page for every small change.
    QImage& pageImage() { return image_; }
    void pageImageChanged(const QRect& dirty);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // One line per notch, vertically, and the page takes the focus.
    void wheelEvent(QWheelEvent* event) override;

private:
    // Recomputes the scale and the widget's size; true when the size changed.
    bool relayout();
    void watchViewport();

    QImage image_;
    int wheelRemainder_ = 0;
    bool fit_ = false;
    double zoom_ = 1.0;
    double scale_ = 1.0;
    QPointer<QWidget> watchedViewport_;
    // The page averaged down to the widget's device pixels, while shrinking.
    QImage shrunk_;
    bool shrunkStale_ = true;
};

} // namespace lsn
