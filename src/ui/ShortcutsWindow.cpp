#include "ui/ShortcutsWindow.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lsn {

ShortcutsWindow::ShortcutsWindow(const QList<ShortcutList::Row>& rows, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShortcutsWindow"));
    setWindowTitle(QCoreApplication::translate("ShortcutsWindow", "快捷键"));
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("shortcutTree"));
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QCoreApplication::translate("ShortcutsWindow", "按键"),
                            QCoreApplication::translate("ShortcutsWindow", "作用")});
    tree_->setRootIsDecorated(false);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    QMap<QString, QTreeWidgetItem*> groups;
    for (const ShortcutList::Row& row : rows) {
        QTreeWidgetItem*& group = groups[row.group];
        if (!group) {
            group = new QTreeWidgetItem(tree_, {row.group});
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        new QTreeWidgetItem(group, {row.keys, row.text});
    }
    tree_->expandAll();
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)
        ->setText(QCoreApplication::translate("ShortcutsWindow", "关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(440, 520);
}

ShortcutsWindow* ShortcutsWindow::showFor(QWidget& window, std::span<const KeyBinding> keys)
{
    auto* shown = new ShortcutsWindow(ShortcutList::of(window, keys), &window);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    return shown;
}

} // namespace lsn
