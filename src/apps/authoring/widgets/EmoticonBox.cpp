#include "apps/authoring/widgets/EmoticonBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace lsn::authoring {
namespace {

constexpr int kSide = 32;
constexpr int kPerRow = 6;

// Draws the head and eyes, then leaves the painter with a round black pen and no brush. The
// callers rely on this state for the mouth, so face() must come first.
void face(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(QColor(120, 80, 0), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 4, 5));
    p.drawEllipse(QRectF(18, 10, 4, 5));
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
}

// Walks ten points, 36 degrees apart, alternating between the outer and inner radius. The y axis
// points down, so the starting angle of -90 degrees is straight up: centre (16, 17) with radius 15
// puts the first tip at (16, 2).
QPainterPath star(QPointF centre, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF at = centre + QPointF(r * std::cos(a), r * std::sin(a));
        i ? path.lineTo(at) : path.moveTo(at);
    }
    path.closeSubpath();
    return path;
}

// The name becomes the file name without its extension. Its number also sets the place in the box,
// since the folder is listed by name.
struct Drawing
{
    const char* name;
    std::function<void(QPainter&)> paint;
};

const std::vector<Drawing>& drawings()
{
    static const std::vector<Drawing> all = {
        {"01_smile",
         [](QPainter& p) {
             face(p, QColor(255, 214, 60));
             // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
             // From 200 over 140 degrees the arc passes 270, the bottom of the ellipse, which
             // gives a smile; the sad face starts at 20 and passes 90, the top.
             p.drawArc(QRectF(9, 12, 14, 11), 200 * 16, 140 * 16);
         }},
        {"02_sad",
         [](QPainter& p) {
             face(p, QColor(255, 214, 60));
             p.drawArc(QRectF(9, 20, 14, 9), 20 * 16, 140 * 16);
         }},
        {"03_wow",
         [](QPainter& p) {
             face(p, QColor(255, 190, 60));
             p.drawEllipse(QRectF(13, 19, 6, 7));
         }},
        {"04_star",
         [](QPainter& p) {
             p.setPen(QPen(QColor(160, 110, 0), 1));
             p.setBrush(QColor(255, 200, 0));
             p.drawPath(star(QPointF(16, 17), 15, 6));
         }},
        {"05_heart",
         [](QPainter& p) {
             QPainterPath path(QPointF(16, 28));
             // The two curves mirror each other about x = 16: up the left side to the notch at
             // (16, 9), then down the right side back to the tip.
             path.cubicTo(QPointF(-6, 14), QPointF(8, -2), QPointF(16, 9));
             path.cubicTo(QPointF(24, -2), QPointF(38, 14), QPointF(16, 28));
             p.setPen(QPen(QColor(150, 0, 30), 1));
             p.setBrush(QColor(230, 30, 60));
             p.drawPath(path);
         }},
        {"06_tick",
         [](QPainter& p) {
             p.setPen(QPen(QColor(0, 150, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)}));
         }},
        {"07_cross",
         [](QPainter& p) {
             p.setPen(QPen(QColor(210, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 7), QPointF(25, 25));
             p.drawLine(QPointF(25, 7), QPointF(7, 25));
         }},
        {"08_thumb",
         [](QPainter& p) {
             p.setPen(QPen(QColor(120, 80, 0), 1.5));
             p.setBrush(QColor(255, 214, 60));
             p.drawRoundedRect(QRectF(4, 14, 7, 15), 2, 2);
             QPainterPath hand(QPointF(12, 15));
             hand.lineTo(17, 4);
             hand.quadTo(21, 3, 21, 8);
             hand.lineTo(20, 13);
             hand.lineTo(27, 13);
             hand.quadTo(30, 14, 29, 18);
             hand.lineTo(26, 28);
             hand.lineTo(12, 28);
             hand.closeSubpath();
             p.drawPath(hand);
         }},
    };
    return all;
}

} // namespace

QStringList EmoticonBox::provide(const QString& folder)
{
    QDir dir(folder);
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    for (const Drawing& drawing : drawings()) {
        const QString path = dir.filePath(QLatin1String(drawing.name) + QStringLiteral(".png"));
        // A file of that name is kept whatever it shows, so a replaced picture survives, while a
        // deleted one is drawn again on the next call.
        if (QFileInfo::exists(path))
            continue;
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.paint(painter);
        }
        // The file appears under its name only on commit. A failed write therefore leaves no
        // partial picture that the existence check above would accept next time; the loop just
        // goes on to the next drawing.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
            file.commit();
    }
    QStringList files;
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.gif"),
                            QStringLiteral("*.bmp"), QStringLiteral("*.jpg")},
                           QDir::Files, QDir::Name))
        files << info.absoluteFilePath();
    return files;
}

EmoticonBox::EmoticonBox(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Tool), files_(provide(folder))
{
    setObjectName(QStringLiteral("EmoticonBox"));
    setWindowTitle(QCoreApplication::translate("EmoticonBox", "表情"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < files_.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(QIcon(files_[i]));
        button->setIconSize(QSize(kSide, kSide));
        button->setAutoRaise(true);
        button->setToolTip(QFileInfo(files_[i]).completeBaseName());
        connect(button, &QToolButton::clicked, this,
                [this, file = files_[i]] { emit chosen(file); });
        grid->addWidget(button, i / kPerRow, i % kPerRow);
    }
}

} // namespace lsn::authoring
