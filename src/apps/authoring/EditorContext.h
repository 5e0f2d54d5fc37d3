#pragma once

#include <QString>
#include <functional>

class QAction;
class QMainWindow;

namespace lsn {
class EditorDialogs;
class Prompter;
} // namespace lsn

namespace lsn::authoring {

class AuthoringSettings;
class CanvasView;
class RecordingSession;

// What the editor window hands each of its components: the services they
// all share, and its table of commands, where a component's actions are
// found by name like the window's own (menus, keys and tests look there).
struct EditorContext
{
    QMainWindow* window = nullptr; // the parent of the component's dialogs
    Prompter* prompter = nullptr;
    EditorDialogs* dialogs = nullptr;
    AuthoringSettings* settings = nullptr;
    RecordingSession* session = nullptr;
    CanvasView* view = nullptr;
    // A command `name` in the window's table, running `slot` when triggered.
    std::function<QAction*(const QString& name, const QString& text, std::function<void()> slot)>
        addCommand;
    // The command `name`, or null.
    std::function<QAction*(const QString& name)> command;
    // The canvas or the document changed: the commands' states follow.
    std::function<void()> commandsChanged;
};

} // namespace lsn::authoring
