#include "apps/player/notes/PaletteColorBox.h"

#include "core/events/Palette.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QToolButton>

namespace lsn::player {

PaletteColorBox::PaletteColorBox(int current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("PaletteColorBox", "颜色选择"));
    setObjectName(QStringLiteral("colorBox"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < Palette::kCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("color%1").arg(i));
        button->setFixedSize(24, 24);
        const QColor colour = Palette::color(i);
        button->setStyleSheet(QStringLiteral("background: %1; border: %2px solid gray;")
                                  .arg(colour.name())
                                  .arg(i == current ? 3 : 1));
        connect(button, &QToolButton::clicked, this, [this, i] {
            emit colorChosen(i);
            accept();
        });
        grid->addWidget(button, i / 8, i % 8);
    }
}

PaletteColorBox* PaletteColorBox::open(int current, QWidget* parent,
                                       std::function<void(int)> chosen)
{
    auto* box = new PaletteColorBox(current, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // `parent` is the connection's context, so it must not be null, and the callback is dropped if
    // it is destroyed first.
    connect(box, &PaletteColorBox::colorChosen, parent, std::move(chosen));
    // Qualified because the static open() hides the one in QDialog.
    box->QDialog::open();
    return box;
}

} // namespace lsn::player
