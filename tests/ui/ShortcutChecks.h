#pragma once

// What both programs' shortcut windows must show: opened from the help
// menu's item, the window lists every key the program's window has (each
// action with a shortcut, each row of its key table), and no key is given
// twice.
#include "ui/ShortcutsWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

namespace lsn::test {

inline void expectShortcutWindowComplete(QMainWindow& window, const char* itemName,
                                         std::span<const KeyBinding> keys)
{
    QAction* item = window.findChild<QAction*>(QLatin1String(itemName));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
    bool inHelp = false;
    for (QAction* top : window.menuBar()->actions())
        inHelp |= top->menu() && top->menu()->title().startsWith(QStringLiteral("帮助")) &&
                  top->menu()->actions().contains(item);
    EXPECT_TRUE(inHelp) << "the item is not in the help menu";

    item->trigger();
    auto* shown = window.findChild<ShortcutsWindow*>();
    ASSERT_NE(shown, nullptr);
    QSet<QString> listed;
    for (int g = 0; g < shown->tree()->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = shown->tree()->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            listed.insert(group->child(i)->text(0) + QStringLiteral(" = ") +
                          group->child(i)->text(1));
    }

    // Each key belongs to one thing only: two actions on one key leave Qt
    // to run neither, and the key handler takes its keys before any action.
    std::map<int, QString> owner;
    const auto claim = [&owner](QKeyCombination key, const QString& by) {
        const auto [at, fresh] = owner.emplace(key.toCombined(), by);
        EXPECT_TRUE(fresh) << QKeySequence(key).toString().toStdString() << " is given to both "
                           << at->second.toStdString() << " and " << by.toStdString();
    };
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->shortcuts().isEmpty())
            continue;
        QStringList sequences;
        for (const QKeySequence& sequence : action->shortcuts()) {
            sequences << sequence.toString(QKeySequence::NativeText);
            claim(sequence[0], action->objectName());
        }
        const QString row = sequences.join(QStringLiteral(", ")) + QStringLiteral(" = ") +
                            ShortcutList::plainText(action->text());
        EXPECT_TRUE(listed.contains(row)) << row.toStdString() << " is not listed";
    }
    for (const KeyBinding& binding : keys) {
        const QString row = ShortcutList::keysText(binding) + QStringLiteral(" = ") +
                            QString::fromUtf8(binding.text);
        EXPECT_TRUE(listed.contains(row)) << row.toStdString() << " is not listed";
        const int first = binding.first.key();
        const int last = binding.last == Qt::Key_unknown ? first : binding.last;
        for (int key = first; key <= last; ++key)
            claim(QKeyCombination(binding.first.keyboardModifiers(), Qt::Key(key)),
                  QString::fromUtf8(binding.text));
    }
    shown->close();
}

} // namespace lsn::test
