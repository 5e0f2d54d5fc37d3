#include "apps/authoring/settings/BitmapScanSizeForm.h"

#include "apps/authoring/AuthoringSettings.h"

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
    setWindowTitle(QStringLiteral("图片尺寸"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    byWidth_ = new QRadioButton(QStringLiteral("按宽度"), this);
    byWidth_->setObjectName(QStringLiteral("rbWidth"));
    byHeight_ = new QRadioButton(QStringLiteral("按高度"), this);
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
    form->addRow(QStringLiteral("图片最大尺寸"), size_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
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
