#pragma once

#include "ui/ShortcutList.h"

#include <QDialog>

class QTreeWidget;

namespace lsn {

// The "快捷键" window of the help menu: the rows of a ShortcutList, one
// branch per group in the order the groups first come, each row its keys and
// what they do. Made afresh each time it opens, so it shows the keys the
// window has then.
class ShortcutsWindow : public QDialog
{
    Q_OBJECT

public:
    ShortcutsWindow(const QList<ShortcutList::Row>& rows, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }

    // Opens the window for `window` (modeless, deleted on close): its
    // actions' shortcuts and the rows of `keys`.
    static ShortcutsWindow* showFor(QWidget& window, std::span<const KeyBinding> keys);

private:
    QTreeWidget* tree_ = nullptr;
};

} // namespace lsn
