#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <span>

class QWidget;

namespace lsn {

// A key a window's key handler reads itself rather than through an action:
// `first` (a key with its modifiers) or the run from it to `last` with the
// same modifiers (1 to 8), shown under `group` with `text`. Each program keeps one table of
// these, which its key handler looks the pressed key up in, so the list
// shown to the user is the handler's own.
struct KeyBinding
{
    int command = 0; // what the handler does, the program's own enum
    QKeyCombination first;
    Qt::Key last = Qt::Key_unknown; // Key_unknown: only `first`
    const char* group = "";
    const char* text = "";
};

// The binding of `table` whose keys hold `key` (modifiers and all), or null.
const KeyBinding* findKeyBinding(std::span<const KeyBinding> table, QKeyCombination key);

// What the shortcut window lists: every shortcut of a window, each row its
// menu (the group), the keys as the desktop writes them and what they do.
class ShortcutList
{
public:
    struct Row
    {
        QString group;
        QString keys;
        QString text;
    };

    // The actions of `window` and its children that have a shortcut, each
    // under the top menu of the menu bar it first appears in (sub-menus
    // included), in menu order; those in no menu come last under "其他".
    // Then the rows of `keys`, under their own groups.
    static QList<Row> of(const QWidget& window, std::span<const KeyBinding> keys = {});

    // An action's text as a row shows it: no mnemonic '&', no "(&X)", no
    // trailing "...".
    static QString plainText(QString text);
    // The keys of a binding: "Space", "1 – 8".
    static QString keysText(const KeyBinding& binding);
};

} // namespace lsn
