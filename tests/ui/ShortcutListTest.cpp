#include "ui/ShortcutList.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace lsn;

TEST(ShortcutList, ActionTextsLoseTheirMarks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"帮助(&H)", "帮助"}, {"&Open", "Open"},     {"课件另存为图像...", "课件另存为图像"},
        {"A && B", "A & B"},  {"另存为…", "另存为"},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(ShortcutList::plainText(QString::fromUtf8(text)), QString::fromUtf8(plain))
            << text;
}

TEST(ShortcutList, GroupsByTopMenuOnceEachWithTheRestAndTheKeyTableAfter)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QAction* open = file->addAction(QStringLiteral("打开"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addAction(QStringLiteral("没有快捷键"));
    QMenu* sub = file->addMenu(QStringLiteral("导出"));
    sub->addAction(QStringLiteral("图像"))->setShortcut(QKeySequence(Qt::Key_F5));
    QMenu* play = window.menuBar()->addMenu(QStringLiteral("播放"));
    play->addAction(open); // shown in two menus, listed under the first
    auto* hidden = new QAction(QStringLiteral("粘贴"), &window);
    hidden->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    window.addAction(hidden);
    window.addAction(open); // also the window's own: still listed once

    const KeyBinding keys[] = {{0, Qt::Key_1, Qt::Key_8, "笔记", "笔宽"},
                               {1, Qt::Key_Space, Qt::Key_unknown, "播放", "暂停"},
                               {2, Qt::CTRL | Qt::Key_F, Qt::Key_unknown, "播放", "查找"}};
    const QList<ShortcutList::Row> rows = ShortcutList::of(window, keys);
    const auto text = [](const QKeySequence& sequence) {
        return sequence.toString(QKeySequence::NativeText);
    };
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].group, QStringLiteral("文件"));
    EXPECT_EQ(rows[0].keys, text(QKeySequence(Qt::CTRL | Qt::Key_O)));
    EXPECT_EQ(rows[1].group, QStringLiteral("文件"));
    EXPECT_EQ(rows[1].text, QStringLiteral("图像"));
    EXPECT_EQ(rows[2].group, QStringLiteral("其他"));
    EXPECT_EQ(rows[2].keys, text(QKeySequence(Qt::CTRL | Qt::Key_V)) + QStringLiteral(", ") +
                                text(QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
    EXPECT_EQ(rows[3].keys, QStringLiteral("1 – 8"));
    EXPECT_EQ(rows[4].group, QStringLiteral("播放"));
    EXPECT_EQ(rows[4].keys, text(QKeySequence(Qt::Key_Space)));
    EXPECT_EQ(rows[5].keys, text(QKeySequence(Qt::CTRL | Qt::Key_F)));
}

TEST(ShortcutList, FindsAKeyInsideARangeWithItsModifiers)
{
    const KeyBinding keys[] = {{7, Qt::Key_1, Qt::Key_8, "", ""},
                               {9, Qt::Key_E, Qt::Key_unknown, "", ""},
                               {11, Qt::CTRL | Qt::Key_V, Qt::Key_unknown, "", ""}};
    const std::pair<QKeyCombination, int> cases[] = {
        {Qt::Key_1, 7},
        {Qt::Key_8, 7},
        {Qt::Key_9, -1},
        {Qt::Key_0, -1},
        {Qt::Key_E, 9},
        {Qt::Key_F, -1},
        {Qt::Key_V, -1},
        {Qt::CTRL | Qt::Key_V, 11},
        {Qt::CTRL | Qt::Key_E, -1},
        {Qt::SHIFT | Qt::Key_1, -1},
    };
    for (const auto& [key, command] : cases) {
        const KeyBinding* found = findKeyBinding(keys, key);
        EXPECT_EQ(found ? found->command : -1, command)
            << QKeySequence(key).toString().toStdString();
    }
}
