#include "apps/authoring/settings/LogoConfigForm.h"

#include "apps/authoring/settings/SettingsKeys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace lsn::authoring {

TLogoConfigForm::TLogoConfigForm(const WatermarkValues& values, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLogoConfigForm"));
    setWindowTitle(QCoreApplication::translate("TLogoConfigForm", "课件水印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    file_ = new QLineEdit(values.file, this);
    file_->setObjectName(QStringLiteral("eLogoFile"));
    auto* browse = new QPushButton(QCoreApplication::translate("TLogoConfigForm", "浏览..."), this);
    connect(browse, &QPushButton::clicked, this, &TLogoConfigForm::browse);
    connect(file_, &QLineEdit::textChanged, this, &TLogoConfigForm::showPreview);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse);
    form->addRow(QCoreApplication::translate("TLogoConfigForm", "水印图片"), fileRow);

    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("cbLogoLocation"));
    // The places are stored as their Chinese names (logoLocations()); the
    // list shows them in the interface's language. These are the names the
    // translation knows.
    [[maybe_unused]] static const char* const kPlaceNames[] = {
        QT_TRANSLATE_NOOP("TLogoConfigForm", "左上"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "上居中"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "右上"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "左居中"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "正中"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "右居中"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "左下"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "下居中"),
        QT_TRANSLATE_NOOP("TLogoConfigForm", "右下")};
    for (const QString& place : logoLocations())
        location_->addItem(
            QCoreApplication::translate("TLogoConfigForm", place.toUtf8().constData()), place);
    // A stored place the list does not know still shows (and stays).
    if (location_->findData(values.location) < 0)
        location_->addItem(values.location, values.location);
    location_->setCurrentIndex(location_->findData(values.location));
    form->addRow(QCoreApplication::translate("TLogoConfigForm", "水印位置"), location_);

    alpha_ = new QSlider(Qt::Horizontal, this);
    alpha_->setObjectName(QStringLiteral("tbMasterAlpha"));
    alpha_->setRange(0, 255);
    alpha_->setValue(std::clamp(values.alpha, 0, 255));
    alphaText_ = new QLabel(QString::number(alpha_->value()), this);
    connect(alpha_, &QSlider::valueChanged, this, [this](int value) {
        alphaText_->setText(QString::number(value));
        showPreview();
    });
    auto* alphaRow = new QHBoxLayout;
    alphaRow->addWidget(alpha_);
    alphaRow->addWidget(alphaText_);
    form->addRow(QCoreApplication::translate("TLogoConfigForm", "透明度"), alphaRow);

    preview_ = new QLabel(this);
    preview_->setMinimumSize(160, 100);
    preview_->setAlignment(Qt::AlignCenter);
    layout->addWidget(preview_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QCoreApplication::translate("TLogoConfigForm", "确定"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* cancel = buttons->addButton(QCoreApplication::translate("TLogoConfigForm", "取消"),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    showPreview();
}

WatermarkValues TLogoConfigForm::values() const
{
    return {file_->text().trimmed(), location_->currentData().toString(), alpha_->value()};
}

void TLogoConfigForm::browse()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QCoreApplication::translate("TLogoConfigForm", "水印图片"), file_->text(),
        QCoreApplication::translate("TLogoConfigForm",
                                    "图像文件 (*.gif *.jpg *.jpeg *.bmp *.png *.ico)"));
    if (!path.isEmpty())
        file_->setText(path);
}

void TLogoConfigForm::showPreview()
{
    QImageReader reader(file_->text().trimmed());
    // Only a small picture is worth showing; anything else shows nothing.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > 4096 * 4096) {
        preview_->setPixmap(QPixmap());
        return;
    }
    const QImage image = reader.read();
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(preview_->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    preview_->setPixmap(pixmap);
}

} // namespace lsn::authoring
