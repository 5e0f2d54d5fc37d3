#include "apps/authoring/pages/PageMergeForm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::authoring {

TPageMergeForm::TPageMergeForm(const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPageMergeForm"));
    setWindowTitle(QCoreApplication::translate("TPageMergeForm", "小节导入"));
    list_ = new QListWidget(this);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* all = buttons->addButton(QCoreApplication::translate("TPageMergeForm", "全选"),
                                          QDialogButtonBox::ActionRole);
    QPushButton* invert = buttons->addButton(QCoreApplication::translate("TPageMergeForm", "反选"),
                                             QDialogButtonBox::ActionRole);
    buttons
        ->addButton(QCoreApplication::translate("TPageMergeForm", "确定"),
                    QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QCoreApplication::translate("TPageMergeForm", "取消"),
                       QDialogButtonBox::RejectRole);
    connect(all, &QPushButton::clicked, this, &TPageMergeForm::selectAll);
    connect(invert, &QPushButton::clicked, this, &TPageMergeForm::invert);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

std::vector<int> TPageMergeForm::ticked() const
{
    std::vector<int> rows;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            rows.push_back(i);
    return rows;
}

void TPageMergeForm::selectAll()
{
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(Qt::Checked);
}

void TPageMergeForm::invert()
{
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

} // namespace lsn::authoring
