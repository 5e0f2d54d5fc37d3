#pragma once

#include "apps/authoring/settings/Watermark.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace lsn::authoring {

// The watermark window "课件水印": the logo picture, one of the nine places
// and the opacity, over a copy of the values; the caller stores them when
// the window is accepted ("确定").
class TLogoConfigForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLogoConfigForm(const WatermarkValues& values, QWidget* parent = nullptr);

    WatermarkValues values() const;

private:
    void browse();
    void showPreview();

    QLineEdit* file_ = nullptr;
    QComboBox* location_ = nullptr;
    QSlider* alpha_ = nullptr;
    QLabel* alphaText_ = nullptr;
    QLabel* preview_ = nullptr;
};

} // namespace lsn::authoring
