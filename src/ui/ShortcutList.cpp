#include "ui/ShortcutList.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

namespace lsn {

namespace {

QString sequencesText(const QList<QKeySequence>& sequences)
{
    QStringList parts;
    for (const QKeySequence& sequence : sequences)
        parts << sequence.toString(QKeySequence::NativeText);
    return parts.join(QStringLiteral(", "));
}

// Depth first, so that a sub-menu's items follow the item that opens it.
void collectMenu(const QMenu& menu, const QString& group, QSet<const QAction*>& seen,
                 QList<ShortcutList::Row>& rows)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || seen.contains(action))
            continue;
        seen.insert(action);
        if (QMenu* sub = action->menu()) {
            collectMenu(*sub, group, seen, rows);
            continue;
        }
        if (!action->shortcuts().isEmpty())
            rows.append({group, sequencesText(action->shortcuts()),
                         ShortcutList::plainText(action->text())});
    }
}

} // namespace

const KeyBinding* findKeyBinding(std::span<const KeyBinding> table, QKeyCombination key)
{
    for (const KeyBinding& binding : table) {
        const Qt::Key first = binding.first.key();
        const Qt::Key last = binding.last == Qt::Key_unknown ? first : binding.last;
        if (key.keyboardModifiers() == binding.first.keyboardModifiers() && key.key() >= first &&
            key.key() <= last)
            return &binding;
    }
    return nullptr;
}

QString ShortcutList::plainText(QString text)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

QString ShortcutList::keysText(const KeyBinding& binding)
{
    const auto name = [](QKeyCombination key) {
        return QKeySequence(key).toString(QKeySequence::NativeText);
    };
    if (binding.last == Qt::Key_unknown || binding.last == binding.first.key())
        return name(binding.first);
    return name(binding.first) + QStringLiteral(" – ") +
           name(QKeyCombination(binding.first.keyboardModifiers(), binding.last));
}

QList<ShortcutList::Row> ShortcutList::of(const QWidget& window, std::span<const KeyBinding> keys)
{
    QList<Row> rows;
    QSet<const QAction*> seen;
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (QAction* top : bar->actions()) {
            if (QMenu* menu = top->menu())
                collectMenu(*menu, plainText(menu->title()), seen, rows);
        }
    }
    // Window-wide keys that no menu shows (a tool bar button's, one kept for
    // full screen, where the menu bar is hidden).
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (seen.contains(action) || action->shortcuts().isEmpty())
            continue;
        seen.insert(action);
        rows.append({QCoreApplication::translate("ShortcutList", "其他"),
                     sequencesText(action->shortcuts()), plainText(action->text())});
    }
    for (const KeyBinding& binding : keys)
        rows.append({QCoreApplication::translate("KeyBindings", binding.group), keysText(binding),
                     QCoreApplication::translate("KeyBindings", binding.text)});
    return rows;
}

} // namespace lsn
