#pragma once

#include "apps/authoring/EditorContext.h"

#include <QObject>

namespace lsn::authoring {

// The page's zoom in the editor: zooming in and out a level (Ctrl+= and
// Ctrl+-), back to 100 % (Ctrl+0) and the page fitted to the window. The
// zoom is the view's: the lesson never holds it, and the canvas sees page
// coordinates at any zoom. The wheel's zoom (Ctrl+wheel, about the
// pointer) is the canvas view's own.
class ZoomCommands : public QObject
{
    Q_OBJECT

public:
    explicit ZoomCommands(EditorContext context, QObject* parent = nullptr);

    // "放大", "缩小", "实际大小" and "适合窗口" in the window's table.
    void createActions();

private:
    EditorContext context_;
};

} // namespace lsn::authoring
