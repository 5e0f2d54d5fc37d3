#pragma once

#include "apps/authoring/pages/PageDialogs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lsn::authoring {

// "小节选项": the page's background colour ("画布背景", the 40-colour box)
// and size ("画布大小": a reference list that fills width and height, and
// the two fields themselves). The commands check the values.
class TPageConfigForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPageConfigForm(const PageCanvasRequest& request, QWidget* parent = nullptr);
    PageCanvasAnswer answer() const;
    // A reference entry chosen: width and height take its size.
    void sizeChosen(int row);

private:
    void showColor();

    PageCanvasRequest request_;
    int colorIndex_;
    QComboBox* sizes_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QWidget* swatch_ = nullptr;
};

} // namespace lsn::authoring
