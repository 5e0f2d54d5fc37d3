#include "apps/authoring/settings/BitmapScanSizeForm.h"

#include "apps/authoring/AuthoringSettings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lsn::authoring {

PictureSizeValues PictureSizeValues::read(const AuthoringSettings& settings)
{
    PictureSizeValues v;
    v.mode = settings.value(QStringLiteral("ImagePrinterMode"));
    if (settings.contains(QStringLiteral("ImagePrinterSize")))
        v.size =
            settings.number(QStringLiteral("ImagePrinterSize"), 1, TBitmapScanSizeForm::kMaxSize);
    return v;
}

bool PictureSizeValues::write(AuthoringSettings& settings) const
{
    const bool modeKept = settings.setValue(QStringLiteral("ImagePrinterMode"), mode);
    return settings.setNumber(QStringLiteral("ImagePrinterSize"),
                              std::clamp(size, 1, TBitmapScanSizeForm::kMaxSize)) &&
           modeKept;
}

TBitmapScanSizeForm::TBitmapScanSizeForm(const PictureSizeValues& values, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TBitmapScanSizeForm"));
    setWindowTitle(QCoreApplication::translate("TBitmapScanSizeForm", "图片尺寸"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    byWidth_ = new QRadioButton(QCoreApplication::translate("TBitmapScanSizeForm", "按宽度"), this);
    byWidth_->setObjectName(QStringLiteral("rbWidth"));
    byHeight_ =
        new QRadioButton(QCoreApplication::translate("TBitmapScanSizeForm", "按高度"), this);
    byHeight_->setObjectName(QStringLiteral("rbHeight"));
    (values.mode == QLatin1String("W") ? byWidth_ : byHeight_)->setChecked(true);
    modes->addWidget(byWidth_);
    modes->addWidget(byHeight_);
    layout->addLayout(modes);
    auto* form = new QFormLayout;
    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("eSize"));
    size_->setRange(1, kMaxSize);
    size_->setValue(std::clamp(values.size, 1, kMaxSize));
    size_->setSuffix(QStringLiteral(" px"));
    form->addRow(QCoreApplication::translate("TBitmapScanSizeForm", "图片最大尺寸"), size_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QCoreApplication::translate("TBitmapScanSizeForm", "确定"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* cancel = buttons->addButton(
        QCoreApplication::translate("TBitmapScanSizeForm", "取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PictureSizeValues TBitmapScanSizeForm::values() const
{
    return {byWidth_->isChecked() ? QStringLiteral("W") : QStringLiteral("H"), size_->value()};
}

} // namespace lsn::authoring
