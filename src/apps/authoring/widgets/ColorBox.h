#pragma once

#include <QDialog>

namespace lsn::authoring {

// The 40-colour box ("更多"): one button per palette entry, in palette
// order, eight to a row. It stays open beside the window while the teacher
// draws; a click chooses the colour.
class ColorBox : public QDialog
{
    Q_OBJECT

public:
    explicit ColorBox(QWidget* parent = nullptr);

signals:
    void colorChosen(int paletteIndex);
};

// A square swatch of a palette colour, for buttons.
QIcon swatchIcon(int paletteIndex, int size = 16);

} // namespace lsn::authoring
