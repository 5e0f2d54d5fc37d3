#pragma once

#include <QFrame>
#include <QPoint>

class QMenu;
class QToolButton;

namespace lsn {
class SettingsStore;
}

namespace lsn::authoring {

class SlideShowControl;

// The slide show's control bar (`pptViewControlBar`): "下步", "上步", the
// menu "菜单" with "下一页", "上一页" and "定位至幻灯片", and "清屏". It sits
// 12 pixels from the right and bottom edges of the drawing area and can be
// dragged.
class SlideControlBar : public QFrame
{
    Q_OBJECT

public:
    // `area` is the drawing area the bar floats over (its parent).
    SlideControlBar(SlideShowControl& slides, SettingsStore& settings, QWidget* area);

    QToolButton* button(const QString& name) const;
    QMenu* slideMenu() const { return slideMenu_; }

    // Shown with a slide show of `count` slides, hidden for none.
    void slidesChanged(int count);

signals:
    void clearRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void placeInCorner();

    SlideShowControl& slides_;
    QMenu* menu_ = nullptr;
    QMenu* slideMenu_ = nullptr;
    int filledFor_ = 0; // the slide count the slide menu was filled for
    bool moved_ = false;
    QPoint grabbedAt_;
};

} // namespace lsn::authoring
