#include "apps/authoring/pages/PageConfigForm.h"

#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/widgets/ColorBox.h"
#include "core/events/Palette.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace lsn::authoring {

TPageConfigForm::TPageConfigForm(const PageCanvasRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), colorIndex_(request.colorIndex)
{
    setObjectName(QStringLiteral("TPageConfigForm"));
    setWindowTitle(QCoreApplication::translate("TPageConfigForm", "小节选项"));

    auto* colorGroup =
        new QGroupBox(QCoreApplication::translate("TPageConfigForm", "画布背景"), this);
    auto* colorLayout = new QHBoxLayout(colorGroup);
    auto* colorButton =
        new QPushButton(QCoreApplication::translate("TPageConfigForm", "更多"), colorGroup);
    colorButton->setObjectName(QStringLiteral("ButtonPageColor"));
    swatch_ = colorButton;
    colorLayout->addWidget(colorButton);
    connect(colorButton, &QPushButton::clicked, this, [this] {
        ColorBox box(this);
        connect(&box, &ColorBox::colorChosen, this, [this, &box](int index) {
            colorIndex_ = index;
            showColor();
            box.accept();
        });
        box.exec();
    });

    auto* sizeGroup =
        new QGroupBox(QCoreApplication::translate("TPageConfigForm", "画布大小"), this);
    auto* form = new QFormLayout(sizeGroup);
    sizes_ = new QComboBox(sizeGroup);
    sizes_->setObjectName(QStringLiteral("cbSizes"));
    sizes_->addItems(request.sizeEntries);
    form->addRow(sizes_);
    width_ = new QLineEdit(QString::number(request.size.width()), sizeGroup);
    width_->setObjectName(QStringLiteral("eWidth"));
    height_ = new QLineEdit(QString::number(request.size.height()), sizeGroup);
    height_->setObjectName(QStringLiteral("eHeight"));
    form->addRow(QCoreApplication::translate("TPageConfigForm", "宽度（像素值）"), width_);
    form->addRow(QCoreApplication::translate("TPageConfigForm", "高度（像素值）"), height_);
    form->addRow(
        new QLabel(QCoreApplication::translate(
                       "TPageConfigForm", "小贴士：宽度、高度值确定了课件录制的缺省可录范围。"),
                   sizeGroup));
    // The list opens on "800 x 600" without touching the page's own size.
    const int standard = sizes_->findText(QStringLiteral("800 x 600"));
    sizes_->setCurrentIndex(standard);
    connect(sizes_, &QComboBox::activated, this, &TPageConfigForm::sizeChosen);

    auto* buttons = new QDialogButtonBox(this);
    buttons
        ->addButton(QCoreApplication::translate("TPageConfigForm", "确定"),
                    QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QCoreApplication::translate("TPageConfigForm", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colorGroup);
    layout->addWidget(sizeGroup);
    layout->addWidget(buttons);
    showColor();
}

void TPageConfigForm::sizeChosen(int row)
{
    const QString text = sizes_->itemText(row);
    if (text == PageCommands::fitScreenEntry()) {
        width_->setText(QString::number(request_.fitSize.width()));
        height_->setText(QString::number(request_.fitSize.height()));
        return;
    }
    static const QRegularExpression mode(QStringLiteral("^(\\d+) x (\\d+)$"));
    const auto match = mode.match(text);
    if (!match.hasMatch())
        return;
    width_->setText(match.captured(1));
    height_->setText(match.captured(2));
}

void TPageConfigForm::showColor()
{
    swatch_->setStyleSheet(
        QStringLiteral("background-color: %1").arg(Palette::color(colorIndex_).name()));
}

PageCanvasAnswer TPageConfigForm::answer() const
{
    return {width_->text(), height_->text(), colorIndex_};
}

} // namespace lsn::authoring
