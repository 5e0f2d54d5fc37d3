#include "apps/authoring/widgets/ColorBox.h"

#include "core/events/Palette.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace lsn::authoring {

QIcon swatchIcon(int paletteIndex, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Palette::color(paletteIndex));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel past the given width and height, so size 18 needs 17
    // here to keep the right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

ColorBox::ColorBox(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ColorBox"));
    setWindowTitle(QCoreApplication::translate("ColorBox", "更多"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < Palette::kCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("color%1").arg(i));
        button->setIcon(swatchIcon(i, 18));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, i] { emit colorChosen(i); });
        grid->addWidget(button, i / 8, i % 8);
    }
}

} // namespace lsn::authoring
