#pragma once

#include "core/raster/BasicShapes.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;

namespace lsn {
class SettingsStore;
}

namespace lsn::authoring {

// A preview of one shape type in the shape box: clicking it chooses it.
class ShapePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{30, 30};

    ShapePreview(int type, QWidget* parent);
    int type() const { return type_; }
    void setStyle(const ShapeStyle& style);

signals:
    void chosen(int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int type_;
    ShapeStyle style_;
};

// "选择图形": the 69 shape types with the fill and border colours, the fill
// style and the gradient the canvas paints them with. The colours are kept
// in the settings.
class TShapeBoxExForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPerRow = 15;
    static constexpr QPoint kOrigin{7, 7};
    static constexpr int kStepX = 42;
    static constexpr int kStepY = 40;

    // `gradientColor` is the page's colour.
    TShapeBoxExForm(SettingsStore& settings, QColor gradientColor, QWidget* parent = nullptr);

    // The style of the shape last chosen (its type included).
    ShapeStyle style() const { return style_; }
    const std::vector<ShapePreview*>& previews() const { return previews_; }
    QCheckBox* gradientBox() const { return gradient_; }

    void setBrushColor(const QColor& color);
    void setPenColor(const QColor& color);
    void setGradient(bool on);
    void choose(int type);

    // Asks for a colour (QColorDialog unless replaced); invalid when cancelled.
    std::function<QColor(const QColor& current, const QString& title)> askColor;

signals:
    void shapeChosen(const ShapeStyle& style);

private:
    void refreshPreviews();

    SettingsStore& settings_;
    ShapeStyle style_;
    std::vector<ShapePreview*> previews_;
    QCheckBox* gradient_;
};

// Colours as the settings keep them: the decimal value of 0x00BBGGRR.
QColor colorFromSetting(const QString& value, QColor fallback);
QString colorSetting(const QColor& color);

} // namespace lsn::authoring
