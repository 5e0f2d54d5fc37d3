#include "apps/authoring/widgets/ShapeBoxExForm.h"

#include "os/SettingsStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace lsn::authoring {
namespace {

const QString kBrushKey = QStringLiteral("DrawingToolShapeBurshColor");
const QString kPenKey = QStringLiteral("DrawingToolShapePenColor");
const QString kStyleKey = QStringLiteral("ShapeBrushStyle");

// A border of exactly the fill's colour would vanish into it.
QColor distinctPen(const QColor& pen, const QColor& brush)
{
    if (pen.rgb() != brush.rgb())
        return pen;
    const quint32 value = colorSetting(pen).toUInt();
    return colorFromSetting(QString::number(value == 0 ? 1 : value - 1), pen);
}

} // namespace

QColor colorFromSetting(const QString& value, QColor fallback)
{
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (!ok || number < 0 || number > 0xFFFFFF)
        return fallback;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QString colorSetting(const QColor& color)
{
    return QString::number(quint32(color.red()) | quint32(color.green()) << 8 |
                           quint32(color.blue()) << 16);
}

ShapePreview::ShapePreview(int type, QWidget* parent) : QWidget(parent), type_(type)
{
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QCoreApplication::translate("TShapeBoxExForm", "图形 %1").arg(type + 1));
}

void ShapePreview::setStyle(const ShapeStyle& style)
{
    style_ = style;
    style_.type = type_;
    update();
}

void ShapePreview::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paintBasicShape(painter, style_, rect());
}

void ShapePreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen(type_);
}

TShapeBoxExForm::TShapeBoxExForm(SettingsStore& settings, QColor gradientColor, QWidget* parent)
    : QDialog(parent, Qt::Tool), settings_(settings)
{
    setObjectName(QStringLiteral("TShapeBoxExForm"));
    setWindowTitle(QCoreApplication::translate("TShapeBoxExForm", "选择图形"));
    askColor = [this](const QColor& current, const QString& title) {
        return QColorDialog::getColor(current, this, title);
    };
    style_.brushColor = colorFromSetting(settings_.value(kBrushKey), Qt::white);
    style_.penColor =
        distinctPen(colorFromSetting(settings_.value(kPenKey), Qt::black), style_.brushColor);
    style_.brushStyle = std::clamp(settings_.value(kStyleKey, QStringLiteral("0")).toInt(), 0, 7);
    style_.penWidth = 1;
    style_.gradientColor = gradientColor;
    style_.direction = jgdUp;

    for (int type = 0; type < kShapeTypeCount; ++type) {
        auto* preview = new ShapePreview(type, this);
        preview->move(kOrigin + QPoint(type % kPerRow * kStepX, type / kPerRow * kStepY));
        connect(preview, &ShapePreview::chosen, this, &TShapeBoxExForm::choose);
        previews_.push_back(preview);
    }
    const int rows = (kShapeTypeCount + kPerRow - 1) / kPerRow;
    const int barY = kOrigin.y() + rows * kStepY + 4;
    gradient_ = new QCheckBox(QCoreApplication::translate("TShapeBoxExForm", "使用渐变"), this);
    gradient_->move(kOrigin.x(), barY);
    connect(gradient_, &QCheckBox::toggled, this, &TShapeBoxExForm::setGradient);
    auto* fill = new QPushButton(QCoreApplication::translate("TShapeBoxExForm", "填充颜色"), this);
    fill->move(kOrigin.x() + 120, barY - 2);
    connect(fill, &QPushButton::clicked, this, [this] {
        const QColor chosen =
            askColor(style_.brushColor, QCoreApplication::translate("TShapeBoxExForm", "填充颜色"));
        if (chosen.isValid())
            setBrushColor(chosen);
    });
    auto* border =
        new QPushButton(QCoreApplication::translate("TShapeBoxExForm", "边框颜色"), this);
    border->move(kOrigin.x() + 220, barY - 2);
    connect(border, &QPushButton::clicked, this, [this] {
        const QColor chosen =
            askColor(style_.penColor, QCoreApplication::translate("TShapeBoxExForm", "边框颜色"));
        if (chosen.isValid())
            setPenColor(chosen);
    });
    setFixedSize(kOrigin.x() * 2 + (kPerRow - 1) * kStepX + ShapePreview::kSize.width(), barY + 34);
    refreshPreviews();
}

void TShapeBoxExForm::setBrushColor(const QColor& color)
{
    style_.brushColor = color;
    style_.penColor = distinctPen(style_.penColor, color);
    settings_.setValue(kBrushKey, colorSetting(color));
    refreshPreviews();
}

void TShapeBoxExForm::setPenColor(const QColor& color)
{
    style_.penColor = distinctPen(color, style_.brushColor);
    settings_.setValue(kPenKey, colorSetting(style_.penColor));
    refreshPreviews();
}

void TShapeBoxExForm::setGradient(bool on)
{
    style_.gradient = on;
    if (gradient_->isChecked() != on)
        gradient_->setChecked(on);
    refreshPreviews();
}

void TShapeBoxExForm::choose(int type)
{
    style_.type = type;
    emit shapeChosen(style_);
}

void TShapeBoxExForm::refreshPreviews()
{
    for (ShapePreview* preview : previews_)
        preview->setStyle(style_);
}

} // namespace lsn::authoring
