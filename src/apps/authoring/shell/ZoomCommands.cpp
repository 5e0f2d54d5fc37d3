#include "apps/authoring/shell/ZoomCommands.h"

#include "apps/authoring/widgets/CanvasView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

namespace lsn::authoring {

ZoomCommands::ZoomCommands(EditorContext context, QObject* parent)
    : QObject(parent), context_(std::move(context))
{}

void ZoomCommands::createActions()
{
    CanvasView* view = context_.view;
    const auto& make = context_.addCommand;
    QAction* in =
        make(QStringLiteral("actZoomIn"), QCoreApplication::translate("ZoomCommands", "放大"),
             [view] { view->zoomBy(1); });
    // Ctrl+= is where "+" sits without Shift.
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    QAction* out =
        make(QStringLiteral("actZoomOut"), QCoreApplication::translate("ZoomCommands", "缩小"),
             [view] { view->zoomBy(-1); });
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    make(QStringLiteral("actZoomActual"), QCoreApplication::translate("ZoomCommands", "实际大小"),
         [view] { view->zoomTo(1.0); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    make(QStringLiteral("actZoomFit"), QCoreApplication::translate("ZoomCommands", "适合窗口"),
         [view] { view->fitPage(); });
}

} // namespace lsn::authoring
