#pragma once

#include <QWidget>

namespace lsn::authoring {

// One of the rulers along the drawing area ("显示游标尺"): a scale in page
// pixels from the page's origin, with a hair line where the pointer is.
class Ruler : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThickness = 20;

    explicit Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where page pixel 0 lies along the ruler, in the ruler's own pixels.
    void setOrigin(int origin);
    int origin() const { return origin_; }
    // Ruler pixels per page pixel (the page's zoom).
    void setScale(double scale);
    double scale() const { return scale_; }
    // The hair line, in page pixels; negative hides it.
    void setHairLine(int position);
    int hairLine() const { return hair_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    int origin_ = 0;
    double scale_ = 1.0;
    int hair_ = -1;
};

} // namespace lsn::authoring
