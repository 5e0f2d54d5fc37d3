#pragma once

#include "ui/ShortcutList.h"

#include <optional>

namespace lsn::player {

// What the player window does with a key it reads itself (not through an
// action). The window's key handlers look the key up in kPlayerKeys and act
// on the command found, so the shortcut window lists what they do.
enum class PlayerKey {
    NextSection,
    PreviousSection,
    FullScreen,
    Pause,
    SeekBack,
    SeekForward,
    SectionStart,
    SectionEnd,
    PencilWidth,
    AreaEraser,
    ColorBox,
    Paste,
};

inline constexpr KeyBinding kPlayerKeys[] = {
    {int(PlayerKey::NextSection), Qt::Key_N, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "播放"), QT_TRANSLATE_NOOP("KeyBindings", "下一节")},
    {int(PlayerKey::PreviousSection), Qt::Key_P, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "播放"), QT_TRANSLATE_NOOP("KeyBindings", "上一节")},
    {int(PlayerKey::Pause), Qt::Key_Space, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "播放"), QT_TRANSLATE_NOOP("KeyBindings", "暂停 / 继续")},
    {int(PlayerKey::Pause), Qt::Key_Pause, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "播放"), QT_TRANSLATE_NOOP("KeyBindings", "暂停 / 继续")},
    {int(PlayerKey::FullScreen), Qt::Key_Escape, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "播放"), QT_TRANSLATE_NOOP("KeyBindings", "全屏 / 退出全屏")},
    {int(PlayerKey::SeekBack), Qt::Key_Left, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "本节内移动"), QT_TRANSLATE_NOOP("KeyBindings", "后退 5 秒")},
    {int(PlayerKey::SeekForward), Qt::Key_Right, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "本节内移动"), QT_TRANSLATE_NOOP("KeyBindings", "前进 5 秒")},
    {int(PlayerKey::SectionStart), Qt::Key_Home, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "本节内移动"), QT_TRANSLATE_NOOP("KeyBindings", "本节开头")},
    {int(PlayerKey::SectionEnd), Qt::Key_End, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "本节内移动"), QT_TRANSLATE_NOOP("KeyBindings", "本节末尾")},
    {int(PlayerKey::PencilWidth), Qt::Key_1, Qt::Key_8, QT_TRANSLATE_NOOP("KeyBindings", "笔记"),
     QT_TRANSLATE_NOOP("KeyBindings", "铅笔，笔宽 1 至 8")},
    {int(PlayerKey::AreaEraser), Qt::Key_E, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "笔记"), QT_TRANSLATE_NOOP("KeyBindings", "区域橡皮")},
    {int(PlayerKey::ColorBox), Qt::Key_C, Qt::Key_unknown, QT_TRANSLATE_NOOP("KeyBindings", "笔记"),
     QT_TRANSLATE_NOOP("KeyBindings", "颜色")},
    {int(PlayerKey::Paste), Qt::CTRL | Qt::Key_V, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "笔记"), QT_TRANSLATE_NOOP("KeyBindings", "粘贴图片或文字")},
};

// The command of `key` (with its modifiers) in kPlayerKeys, or none.
inline std::optional<PlayerKey> playerKeyFor(QKeyCombination key)
{
    const KeyBinding* binding = findKeyBinding(kPlayerKeys, key);
    return binding ? std::optional<PlayerKey>(PlayerKey(binding->command)) : std::nullopt;
}

} // namespace lsn::player
