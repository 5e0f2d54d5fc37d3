#pragma once

#include <QDialog>
#include <functional>

namespace lsn::player {

// The colour box ("颜色选择"): the 40 palette colours as buttons; choosing
// one closes the box with its index.
class PaletteColorBox : public QDialog
{
    Q_OBJECT

public:
    explicit PaletteColorBox(int current, QWidget* parent = nullptr);

    // Opens a box over `parent` without waiting for it; `chosen` is called
    // with the palette index when one is picked. The box deletes itself.
    static PaletteColorBox* open(int current, QWidget* parent, std::function<void(int)> chosen);

signals:
    void colorChosen(int paletteIndex);
};

} // namespace lsn::player
