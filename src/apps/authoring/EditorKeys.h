#pragma once

#include "ui/ShortcutList.h"

#include <optional>

namespace lsn::authoring {

// What the editor does with a key it reads itself (not through an action):
// the window's tool and recording keys and the slide show's keys. Both key
// handlers look the key up in kEditorKeys, so the shortcut window lists
// what they do.
enum class EditorKey {
    Ballpoint,
    Eraser,
    SelectObject,
    InsertMenu,
    AreaEraser,
    LaserPointer,
    DeleteObject,
    Record,
    Stop,
    ClearSlideInk,
    PreviousSlide,
    NextSlide,
    PreviousStep,
    NextStep,
};

inline constexpr KeyBinding kEditorKeys[] = {
    {int(EditorKey::Ballpoint), Qt::Key_1, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "圆珠笔")},
    {int(EditorKey::Eraser), Qt::Key_2, Qt::Key_unknown, QT_TRANSLATE_NOOP("KeyBindings", "工具"),
     QT_TRANSLATE_NOOP("KeyBindings", "橡皮擦")},
    {int(EditorKey::SelectObject), Qt::Key_3, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "选择对象")},
    {int(EditorKey::InsertMenu), Qt::Key_4, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "插入图片菜单")},
    {int(EditorKey::AreaEraser), Qt::Key_5, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "区域擦除")},
    {int(EditorKey::LaserPointer), Qt::Key_6, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "激光笔")},
    {int(EditorKey::DeleteObject), Qt::Key_Delete, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "工具"), QT_TRANSLATE_NOOP("KeyBindings", "删除选中的对象")},
    {int(EditorKey::Record), Qt::Key_R, Qt::Key_unknown, QT_TRANSLATE_NOOP("KeyBindings", "录制"),
     QT_TRANSLATE_NOOP("KeyBindings", "录制")},
    {int(EditorKey::Stop), Qt::Key_S, Qt::Key_unknown, QT_TRANSLATE_NOOP("KeyBindings", "录制"),
     QT_TRANSLATE_NOOP("KeyBindings", "停止")},
    {int(EditorKey::ClearSlideInk), Qt::Key_Escape, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"),
     QT_TRANSLATE_NOOP("KeyBindings", "清除幻灯片上的笔迹")},
    {int(EditorKey::PreviousSlide), Qt::Key_Up, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "上一张")},
    {int(EditorKey::NextSlide), Qt::Key_Down, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "下一张")},
    {int(EditorKey::PreviousStep), Qt::Key_Left, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "上一步")},
    {int(EditorKey::NextStep), Qt::Key_Right, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "下一步")},
    {int(EditorKey::NextStep), Qt::Key_Return, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "下一步")},
    {int(EditorKey::NextStep), Qt::Key_Enter, Qt::Key_unknown,
     QT_TRANSLATE_NOOP("KeyBindings", "幻灯片放映"), QT_TRANSLATE_NOOP("KeyBindings", "下一步")},
};

// The command of `key` (with its modifiers) in kEditorKeys, or none.
inline std::optional<EditorKey> editorKeyFor(QKeyCombination key)
{
    const KeyBinding* binding = findKeyBinding(kEditorKeys, key);
    return binding ? std::optional<EditorKey>(EditorKey(binding->command)) : std::nullopt;
}

} // namespace lsn::authoring
