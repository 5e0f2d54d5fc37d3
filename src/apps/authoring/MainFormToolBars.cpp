// The menus and tool bars of the editor window, laid out around the page:
// file commands and the record control on top, the pens below them, the
// lines and shapes on the left, the page's time at the bottom.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/PublishComponent.h"
#include "apps/authoring/ToolTable.h"
#include "apps/authoring/slides/SlidesComponent.h"
#include "apps/authoring/widgets/ColorBox.h"
#include "core/record/DrawCanvas.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace lsn::authoring {

using namespace tooltable;

QMenu* TmainForm::lineMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "线条"), this);
    for (int i = 0; i < 7; ++i)
        menu->addAction(action(QStringLiteral("actStraightLine%1").arg(i)));
    return menu;
}

QMenu* TmainForm::shapeMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "图形"), this);
    menu->addAction(action(QStringLiteral("actRectangle0")));
    menu->addAction(action(QStringLiteral("actCircle0")));
    for (const ShapeRow& shape : kShapes)
        menu->addAction(action(QLatin1String(shape.action)));
    return menu;
}

QMenu* TmainForm::fillMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "填充"), this);
    for (int i = 0; i < 8; ++i) {
        QAction* item = menu->addAction(QCoreApplication::translate("ToolTable", kFillTexts[i]),
                                        this, [this, i] {
                                            canvas().tools().brushStyle = static_cast<quint8>(i);
                                            settings_.setShapeBrushStyle(i);
                                        });
        item->setObjectName(QStringLiteral("fillStyle%1").arg(i));
    }
    return menu;
}

QMenu* TmainForm::polygonMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "边数"), this);
    menu->setObjectName(QStringLiteral("pMenuRegularPentagonPanel"));
    for (int n = 3; n <= 10; ++n)
        menu->addAction(QCoreApplication::translate("MainForm", "%1 边形").arg(n), this, [this, n] {
            canvas().tools().polygonSides = n;
            settings_.setPolygonSides(n);
            chooseTool(ToolCode::Shape, static_cast<quint8>(ShapeKind::RegularPolygon));
        });
    return menu;
}

QMenu* TmainForm::widthMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "粗细"), this);
    for (int w = 1; w <= 9; ++w)
        menu->addAction(QStringLiteral("%1px").arg(w), this, [this, w] { choosePenWidth(w); });
    return menu;
}

QMenu* TmainForm::symbolMenu()
{
    auto* menu = new QMenu(QCoreApplication::translate("MainForm", "符号笔"), this);
    for (int i = 0; i < 14; ++i)
        menu->addAction(action(QStringLiteral("actSymbol%1").arg(i)));
    return menu;
}

// A tool button that opens `menu`, with `text` as its caption.
namespace {

QToolButton* menuButton(QToolBar* bar, const QString& text, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    // setMenu does not take ownership: the menu belongs to the parent it was created with, while
    // the button belongs to the bar.
    button->setMenu(menu);
    // One press opens the menu; the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
    return button;
}

} // namespace

void TmainForm::createToolBars()
{
    // Top: the file commands and the record control.
    QToolBar* top = addToolBar(QCoreApplication::translate("MainForm", "文件"));
    top->setObjectName(QStringLiteral("panelToolbarTop"));
    top->addAction(action(QStringLiteral("actOpen")));
    top->addAction(action(QStringLiteral("actSave")));
    top->addAction(action(QStringLiteral("actSaveAs")));
    top->addSeparator();
    recordButton_ = new QToolButton(top);
    recordButton_->setObjectName(QStringLiteral("ButtonRecordPause"));
    recordButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(recordButton_, &QToolButton::clicked, this, &TmainForm::recordOrStop);
    top->addWidget(recordButton_);
    recordItem_ = new QAction(this);
    recordItem_->setObjectName(QStringLiteral("ItemRecordPause"));
    connect(recordItem_, &QAction::triggered, this, &TmainForm::recordOrStop);
    QMenu* recordMenu = menuBar()->addMenu(QCoreApplication::translate("MainForm", "录制"));
    recordMenu->addAction(recordItem_);
    recordMenu->addAction(action(QStringLiteral("actUpdateACM")));
    QMenu* fileMenu = menuBar()->addMenu(QCoreApplication::translate("MainForm", "文件"));
    fileMenu->addAction(action(QStringLiteral("actOpen")));
    fileMenu->addAction(action(QStringLiteral("actSave")));
    fileMenu->addAction(action(QStringLiteral("actSaveAs")));
    publish_->addTo(fileMenu, top);
    slides_->addTo(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(QCoreApplication::translate("MainForm", "退出"), this, &QWidget::close);
    menuBar()->insertMenu(recordMenu->menuAction(), fileMenu);

    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, createPenBar());
    addToolBar(Qt::LeftToolBarArea, createShapeBar());

    // Bottom: the page's recorded time.
    QToolBar* bottom = new QToolBar(QCoreApplication::translate("MainForm", "小节"), this);
    bottom->setObjectName(QStringLiteral("panelToolbarBottom2"));
    pageTime_ = new QLabel(QStringLiteral("00:00:00"), bottom);
    pageTime_->setObjectName(QStringLiteral("RzLabelPageTime"));
    bottom->addWidget(new QLabel(QCoreApplication::translate("MainForm", "小节时间："), bottom));
    bottom->addWidget(pageTime_);
    addToolBar(Qt::BottomToolBarArea, bottom);
}

QToolBar* TmainForm::createPenBar()
{
    auto* bar = new QToolBar(QCoreApplication::translate("MainForm", "画笔"), this);
    bar->setObjectName(QStringLiteral("panelToolbarTop2"));
    bar->addAction(action(QStringLiteral("ButtonDefaultMouse")));
    for (const PenRow& pen : kPens)
        bar->addAction(action(QLatin1String(pen.action)));
    bar->addSeparator();
    menuButton(bar, QCoreApplication::translate("MainForm", "粗细"), widthMenu())
        ->setObjectName(QStringLiteral("ButtonWidth"));
    for (int w : kWidthButtons) {
        QAction* item = bar->addAction(QString::number(w), this, [this, w] { choosePenWidth(w); });
        item->setObjectName(QStringLiteral("ButtonWidth%1").arg(w));
    }
    bar->addSeparator();
    for (int c : kColorButtons) {
        QAction* item =
            bar->addAction(swatchIcon(c), QString(), this, [this, c] { chooseColor(c); });
        item->setObjectName(QStringLiteral("ButtonColor%1").arg(c));
    }
    QAction* more = bar->addAction(QCoreApplication::translate("MainForm", "更多"), this,
                                   [this] { showColorBox(); });
    more->setObjectName(QStringLiteral("ButtonMoreColors"));
    bar->addSeparator();
    for (const char* name : {"actsbEraser", "actsbEraserRect", "actClearScreen",
                             "actsbImageRectMove", "actAreaCopy", "actLaserPointer"})
        bar->addAction(action(QLatin1String(name)));
    menuButton(bar, QCoreApplication::translate("MainForm", "符号笔"), symbolMenu());
    return bar;
}

QToolBar* TmainForm::createShapeBar()
{
    auto* bar = new QToolBar(QCoreApplication::translate("MainForm", "图形"), this);
    bar->setObjectName(QStringLiteral("panelToolbarTop3"));
    bar->setOrientation(Qt::Vertical);
    menuButton(bar, QCoreApplication::translate("MainForm", "线条"), lineMenu());
    menuButton(bar, QCoreApplication::translate("MainForm", "图形"), shapeMenu());
    menuButton(bar, QCoreApplication::translate("MainForm", "边数"), polygonMenu());
    menuButton(bar, QCoreApplication::translate("MainForm", "填充"), fillMenu());
    bar->addAction(action(QStringLiteral("actsbFont")));
    bar->addAction(action(QStringLiteral("actBlendPad")));
    bar->addAction(action(QStringLiteral("actsbSprayGun")));
    bar->addAction(action(QStringLiteral("actsbLineOk")));
    bar->addAction(action(QStringLiteral("actsbLineCancel")));
    return bar;
}

// Drawing is for a page being recorded or one without voice yet; a
// recorded page only changes by recording it again.
} // namespace lsn::authoring
