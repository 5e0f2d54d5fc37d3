#pragma once

#include "apps/authoring/EditorContext.h"

#include <QObject>
#include <functional>
#include <map>

class QAction;

namespace lsn::authoring {

struct ShellParts;

// The editor window's menu bar, the enabled rules of its own items and the
// view menu's switches of the bars.
//
// Items whose command lives elsewhere take the window's action of that name
// when one exists by the time the menus are built; otherwise a disabled
// placeholder of that name stands in, so the menu is whole and the command
// can take it over.
class MenuBarBuilder : public QObject
{
    Q_OBJECT

public:
    // What it needs of the window besides the shared context.
    struct Window
    {
        ShellParts* shell = nullptr; // the tray menu, the rulers
        QAction* recordItem = nullptr;
        std::function<bool()> newLesson;
        std::function<bool()> saveAs;
        std::function<void()> coursewarePause;
        std::function<void()> quitNow;
        QString version; // for the about box
    };

    MenuBarBuilder(EditorContext context, Window window, QObject* parent = nullptr);

    // Builds the menu bar afresh.
    void build();
    // The enabled rules of the window's own items.
    void updateMenus();
    // Bars and rulers as the settings have them; the switches follow.
    void restoreBars();

private:
    EditorContext context_;
    Window window_;
    // The view menu's switches by their settings key (ShowToolFilebar, ...).
    std::map<QString, QAction*> barSwitches_;
};

} // namespace lsn::authoring
