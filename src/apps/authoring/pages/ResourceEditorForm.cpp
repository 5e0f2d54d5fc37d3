#include "apps/authoring/pages/ResourceEditorForm.h"

#include "apps/authoring/pages/LessonDocument.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace lsn::authoring {

namespace {

QPixmap previewOf(const QImage& image, int side)
{
    if (image.isNull())
        return {};
    return QPixmap::fromImage(
        image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TResourceEditorForm::TResourceEditorForm(PageResources& resources, QWidget* parent)
    : QDialog(parent), resources_(resources)
{
    setObjectName(QStringLiteral("TResourceEditorForm"));
    setWindowTitle(QCoreApplication::translate("TResourceEditorForm", "资源编辑器"));
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(64, 64));
    list_->setMinimumWidth(260);
    preview_ = new QLabel(this);
    preview_->setMinimumSize(240, 240);
    preview_->setAlignment(Qt::AlignCenter);
    original_ = new QLabel(this);
    replacement_ = new QLabel(this);
    replacement_->setMinimumSize(120, 120);
    replacement_->setAlignment(Qt::AlignCenter);
    auto* choose =
        new QPushButton(QCoreApplication::translate("TResourceEditorForm", "替换为..."), this);
    scale_ = new QCheckBox(
        QCoreApplication::translate("TResourceEditorForm", "按课件原始图片进行缩放"), this);
    scale_->setChecked(true);
    confirm_ =
        new QPushButton(QCoreApplication::translate("TResourceEditorForm", "确定替换"), this);
    confirm_->setEnabled(false);
    auto* close = new QPushButton(QCoreApplication::translate("TResourceEditorForm", "关闭"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 6, 1);
    layout->addWidget(preview_, 0, 1, 1, 2);
    layout->addWidget(original_, 1, 1, 1, 2);
    layout->addWidget(choose, 2, 1);
    layout->addWidget(replacement_, 2, 2);
    layout->addWidget(scale_, 3, 1, 1, 2);
    layout->addWidget(confirm_, 4, 1);
    layout->addWidget(close, 4, 2);

    connect(list_, &QListWidget::currentRowChanged, this, &TResourceEditorForm::showChosen);
    connect(choose, &QPushButton::clicked, this, &TResourceEditorForm::chooseFile);
    connect(confirm_, &QPushButton::clicked, this, &TResourceEditorForm::replace);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    fill();
}

void TResourceEditorForm::fill()
{
    const int row = list_->currentRow();
    pictures_ = resources_.pictures();
    list_->clear();
    for (const auto& picture : pictures_) {
        auto* item =
            new QListWidgetItem(QIcon(previewOf(picture.image, 64)),
                                QCoreApplication::translate("TResourceEditorForm", "第 %1 页  #%2")
                                    .arg(picture.pageIndex + 1)
                                    .arg(picture.id),
                                list_);
        item->setSizeHint(QSize(0, 70));
    }
    list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
    showChosen();
}

void TResourceEditorForm::showChosen()
{
    const int row = list_->currentRow();
    file_.clear();
    replacement_->clear();
    confirm_->setEnabled(false);
    if (row < 0 || row >= static_cast<int>(pictures_.size())) {
        preview_->clear();
        original_->clear();
        return;
    }
    const QImage& image = pictures_[size_t(row)].image;
    preview_->setPixmap(previewOf(image, 240));
    original_->setText(PageResources::originalSizeText(image.size()));
}

void TResourceEditorForm::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.png *.emf *.wmf)"));
    if (path.isEmpty())
        return;
    const QImage picture(path);
    if (picture.isNull())
        return;
    file_ = path;
    replacement_->setPixmap(previewOf(picture, 120));
    confirm_->setEnabled(list_->currentRow() >= 0);
}

void TResourceEditorForm::replace()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(pictures_.size()) || file_.isEmpty())
        return;
    const PageResources::Picture picture = pictures_[size_t(row)];
    const auto work = [&] {
        return resources_.replace(picture.pageIndex, picture.id, file_, scale_->isChecked());
    };
    if (busy ? busy(work) : work()) {
        changed_.insert(picture.pageIndex);
        fill();
    }
}

} // namespace lsn::authoring
