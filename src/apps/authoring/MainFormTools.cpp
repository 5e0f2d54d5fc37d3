// The tool bars, their commands and their enabled rules.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/ColorBox.h"
#include "core/events/Palette.h"
#include "core/record/DrawCanvas.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QInputDevice>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace lsn::authoring {
namespace {

struct PenRow
{
    const char* action;
    const char* text;
    PenKind kind;
};

const PenRow kPens[] = {
    {"actsbLine", "圆珠笔", PenKind::Ballpoint},
    {"actsbHardPen", "小", PenKind::SmallBrush},
    {"actsbBrushPen", "毛笔(中)", PenKind::MediumBrush},
    {"actsbGBPen", "钢笔", PenKind::FountainPen},
    {"actsbSprayGun", "喷枪", PenKind::SprayGun},
};

const char* const kLineTexts[] = {"虚线",   "直线",     "竖线",        "横线",
                                  "波浪线", "箭头直线", "双向箭头直线"};

struct ShapeRow
{
    const char* action;
    const char* text;
    ShapeKind kind;
};

const ShapeRow kShapes[] = {
    {"actRoundRect", "圆角矩形", ShapeKind::RoundedRectangle},
    {"actEllipse", "圆", ShapeKind::Circle},
    {"actSquare", "正方形", ShapeKind::Square},
    {"actPolygonN", "正多边形", ShapeKind::RegularPolygon},
    {"actPolyBezier1", "弧线", ShapeKind::Arc},
    {"actPolyBezier2", "贝塞尔曲线", ShapeKind::Bezier},
    {"actPolyBezier3", "折线", ShapeKind::Polyline},
    {"actPolyBezier4", "闭合图形", ShapeKind::ClosedFigure},
    {"actPolyBezier5", "平行四边形", ShapeKind::Parallelogram},
};

const char* const kFillTexts[] = {"实填充", "不填充", "水平线",     "垂直线",
                                  "右斜线", "左斜线", "十字交叉线", "交叉线"};

const char* const kSymbols[] = {"★", "☆", "▲", "△", "◆", "◇", "■",
                                "▓", "○", "●", "*", "?", "+", "^"};

// The four colour buttons: red, blue, green, black.
const int kColorButtons[] = {16, 13, 11, 0};
const int kWidthButtons[] = {2, 3, 4, 8};

bool needsTablet(PenKind kind)
{
    return isBrush(kind) || kind == PenKind::FountainPen;
}

bool systemKnowsTablet()
{
    for (const QInputDevice* device : QInputDevice::devices()) {
        const auto type = device->type();
        if (type == QInputDevice::DeviceType::Stylus ||
            type == QInputDevice::DeviceType::Airbrush || type == QInputDevice::DeviceType::Puck)
            return true;
    }
    return false;
}

} // namespace

QString TmainForm::tabletMissingText()
{
    return QStringLiteral("驱动载入失败！确认Lumo手绘板是否连接在电脑上？");
}

void TmainForm::createActions()
{
    makeAction(QStringLiteral("actRecord"), QStringLiteral("录制"), [this] { record(); });
    makeAction(QStringLiteral("actStop"), QStringLiteral("停止"), [this] { stop(); });
    makeAction(QStringLiteral("actOpen"), QStringLiteral("打开"), [this] { openClicked(); });
    QAction* save = makeAction(QStringLiteral("actSave"), QStringLiteral("课件保存"),
                               [this] { saveCourseware(); });
    save->setShortcut(QKeySequence::Save);
    makeAction(QStringLiteral("actSaveAs"), QStringLiteral("另存为"),
               [this] { saveCoursewareAs(); });
    makeAction(QStringLiteral("ButtonDefaultMouse"), QStringLiteral("鼠标"),
               [this] { chooseTool(ToolCode::DefaultMouse); });

    auto drawing = [this](const QString& name, const QString& text, std::function<void()> slot) {
        QAction* action = makeAction(name, text, std::move(slot));
        drawingActions_.push_back(action);
        return action;
    };
    for (const PenRow& pen : kPens)
        drawing(QLatin1String(pen.action), QString::fromUtf8(pen.text),
                [this, kind = pen.kind] { choosePen(kind); });
    drawing(QStringLiteral("actsbEraser"), QStringLiteral("橡皮擦"),
            [this] { chooseTool(ToolCode::Eraser); });
    drawing(QStringLiteral("actsbEraserRect"), QStringLiteral("区域擦除"),
            [this] { chooseTool(ToolCode::AreaEraser, 1); });
    drawing(QStringLiteral("actClearScreen"), QStringLiteral("清屏"), [this] { clearScreen(); });
    drawing(QStringLiteral("actsbImageRectMove"), QStringLiteral("区域移动"),
            [this] { chooseTool(ToolCode::AreaMove); });
    drawing(QStringLiteral("actAreaCopy"), QStringLiteral("复制"),
            [this] { chooseTool(ToolCode::AreaCopy); });
    drawing(QStringLiteral("actsbFont"), QStringLiteral("文字"),
            [this] { chooseTool(ToolCode::Text); });
    drawing(QStringLiteral("actsbLineOk"), QStringLiteral("勾号"),
            [this] { chooseTool(ToolCode::Mark, 1); });
    drawing(QStringLiteral("actsbLineCancel"), QStringLiteral("叉号"),
            [this] { chooseTool(ToolCode::Mark, 2); });
    for (int i = 0; i < 7; ++i)
        drawing(QStringLiteral("actStraightLine%1").arg(i), QString::fromUtf8(kLineTexts[i]),
                [this, i] { chooseTool(ToolCode::Line, static_cast<quint8>(i)); });
    drawing(QStringLiteral("actRectangle0"), QStringLiteral("矩形"),
            [this] { chooseTool(ToolCode::Rectangle); });
    drawing(QStringLiteral("actCircle0"), QStringLiteral("椭圆"),
            [this] { chooseTool(ToolCode::Ellipse); });
    for (const ShapeRow& shape : kShapes)
        drawing(
            QLatin1String(shape.action), QString::fromUtf8(shape.text),
            [this, kind = shape.kind] { chooseTool(ToolCode::Shape, static_cast<quint8>(kind)); });
    drawing(QStringLiteral("actBlendPad"), QStringLiteral("朦板"),
            [this] { chooseTool(ToolCode::Shape, static_cast<quint8>(ShapeKind::BlendPad)); });
    for (int i = 0; i < 14; ++i)
        drawing(QStringLiteral("actSymbol%1").arg(i), QString::fromUtf8(kSymbols[i]), [this, i] {
            canvas().tools().symbolText = QString::fromUtf8(kSymbols[i]);
            choosePen(PenKind::SymbolPen);
        });
    markToolButtons();
}

// Which tool each button stands for, so the one in hand shows pressed.
void TmainForm::markToolButtons()
{
    auto mark = [this](const QString& name, ToolCode code, int sub = -1, int pen = -1) {
        QAction* item = action(name);
        item->setCheckable(true);
        toolButtons_.push_back({item, code, sub, pen});
    };
    mark(QStringLiteral("ButtonDefaultMouse"), ToolCode::DefaultMouse);
    for (const PenRow& pen : kPens)
        mark(QLatin1String(pen.action), ToolCode::Pen, -1, static_cast<int>(pen.kind));
    mark(QStringLiteral("actsbEraser"), ToolCode::Eraser);
    mark(QStringLiteral("actsbEraserRect"), ToolCode::AreaEraser);
    mark(QStringLiteral("actsbImageRectMove"), ToolCode::AreaMove);
    mark(QStringLiteral("actAreaCopy"), ToolCode::AreaCopy);
    mark(QStringLiteral("actsbFont"), ToolCode::Text);
    mark(QStringLiteral("actsbLineOk"), ToolCode::Mark, 1);
    mark(QStringLiteral("actsbLineCancel"), ToolCode::Mark, 2);
    for (int i = 0; i < 7; ++i)
        mark(QStringLiteral("actStraightLine%1").arg(i), ToolCode::Line, i);
    mark(QStringLiteral("actRectangle0"), ToolCode::Rectangle);
    mark(QStringLiteral("actCircle0"), ToolCode::Ellipse);
    for (const ShapeRow& shape : kShapes)
        mark(QLatin1String(shape.action), ToolCode::Shape, static_cast<int>(shape.kind));
    mark(QStringLiteral("actBlendPad"), ToolCode::Shape, static_cast<int>(ShapeKind::BlendPad));
}

void TmainForm::showTool()
{
    const ToolState& tools = canvas().tools();
    for (const ToolButton& button : toolButtons_) {
        const bool held = tools.toolCode == button.code &&
                          (button.subKind < 0 || button.subKind == tools.subKind) &&
                          (button.penKind < 0 || button.penKind == static_cast<int>(tools.penKind));
        button.action->setChecked(held);
    }
}

QMenu* TmainForm::lineMenu()
{
    auto* menu = new QMenu(QStringLiteral("线条"), this);
    for (int i = 0; i < 7; ++i)
        menu->addAction(action(QStringLiteral("actStraightLine%1").arg(i)));
    return menu;
}

QMenu* TmainForm::shapeMenu()
{
    auto* menu = new QMenu(QStringLiteral("图形"), this);
    menu->addAction(action(QStringLiteral("actRectangle0")));
    menu->addAction(action(QStringLiteral("actCircle0")));
    for (const ShapeRow& shape : kShapes)
        menu->addAction(action(QLatin1String(shape.action)));
    return menu;
}

QMenu* TmainForm::fillMenu()
{
    auto* menu = new QMenu(QStringLiteral("填充"), this);
    for (int i = 0; i < 8; ++i) {
        QAction* item = menu->addAction(QString::fromUtf8(kFillTexts[i]), this, [this, i] {
            canvas().tools().brushStyle = static_cast<quint8>(i);
            settings_.setShapeBrushStyle(i);
        });
        item->setObjectName(QStringLiteral("fillStyle%1").arg(i));
    }
    return menu;
}

QMenu* TmainForm::polygonMenu()
{
    auto* menu = new QMenu(QStringLiteral("边数"), this);
    menu->setObjectName(QStringLiteral("pMenuRegularPentagonPanel"));
    for (int n = 3; n <= 10; ++n)
        menu->addAction(QStringLiteral("%1 边形").arg(n), this, [this, n] {
            canvas().tools().polygonSides = n;
            settings_.setPolygonSides(n);
            chooseTool(ToolCode::Shape, static_cast<quint8>(ShapeKind::RegularPolygon));
        });
    return menu;
}

QMenu* TmainForm::widthMenu()
{
    auto* menu = new QMenu(QStringLiteral("粗细"), this);
    for (int w = 1; w <= 9; ++w)
        menu->addAction(QStringLiteral("%1px").arg(w), this, [this, w] { choosePenWidth(w); });
    return menu;
}

QMenu* TmainForm::symbolMenu()
{
    auto* menu = new QMenu(QStringLiteral("符号笔"), this);
    for (int i = 0; i < 14; ++i)
        menu->addAction(action(QStringLiteral("actSymbol%1").arg(i)));
    return menu;
}

// A tool button that opens `menu`, with `text` as its caption.
static QToolButton* menuButton(QToolBar* bar, const QString& text, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
    return button;
}

void TmainForm::createToolBars()
{
    // Top: the file commands and the record control.
    QToolBar* top = addToolBar(QStringLiteral("文件"));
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
    QMenu* recordMenu = menuBar()->addMenu(QStringLiteral("录制"));
    recordMenu->addAction(recordItem_);
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("文件"));
    fileMenu->addAction(action(QStringLiteral("actOpen")));
    fileMenu->addAction(action(QStringLiteral("actSave")));
    fileMenu->addAction(action(QStringLiteral("actSaveAs")));
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("退出"), this, &QWidget::close);
    menuBar()->insertMenu(recordMenu->menuAction(), fileMenu);

    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, createPenBar());
    addToolBar(Qt::LeftToolBarArea, createShapeBar());

    // Bottom: the page's recorded time.
    QToolBar* bottom = new QToolBar(QStringLiteral("小节"), this);
    bottom->setObjectName(QStringLiteral("panelToolbarBottom2"));
    pageTime_ = new QLabel(QStringLiteral("00:00:00"), bottom);
    pageTime_->setObjectName(QStringLiteral("RzLabelPageTime"));
    bottom->addWidget(new QLabel(QStringLiteral("小节时间："), bottom));
    bottom->addWidget(pageTime_);
    addToolBar(Qt::BottomToolBarArea, bottom);
}

QToolBar* TmainForm::createPenBar()
{
    auto* bar = new QToolBar(QStringLiteral("画笔"), this);
    bar->setObjectName(QStringLiteral("panelToolbarTop2"));
    bar->addAction(action(QStringLiteral("ButtonDefaultMouse")));
    for (const PenRow& pen : kPens)
        bar->addAction(action(QLatin1String(pen.action)));
    bar->addSeparator();
    menuButton(bar, QStringLiteral("粗细"), widthMenu())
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
    QAction* more = bar->addAction(QStringLiteral("更多"), this, [this] { showColorBox(); });
    more->setObjectName(QStringLiteral("ButtonMoreColors"));
    bar->addSeparator();
    for (const char* name :
         {"actsbEraser", "actsbEraserRect", "actClearScreen", "actsbImageRectMove", "actAreaCopy"})
        bar->addAction(action(QLatin1String(name)));
    menuButton(bar, QStringLiteral("符号笔"), symbolMenu());
    return bar;
}

QToolBar* TmainForm::createShapeBar()
{
    auto* bar = new QToolBar(QStringLiteral("图形"), this);
    bar->setObjectName(QStringLiteral("panelToolbarTop3"));
    bar->setOrientation(Qt::Vertical);
    menuButton(bar, QStringLiteral("线条"), lineMenu());
    menuButton(bar, QStringLiteral("图形"), shapeMenu());
    menuButton(bar, QStringLiteral("边数"), polygonMenu());
    menuButton(bar, QStringLiteral("填充"), fillMenu());
    bar->addAction(action(QStringLiteral("actsbFont")));
    bar->addAction(action(QStringLiteral("actBlendPad")));
    bar->addAction(action(QStringLiteral("actsbSprayGun")));
    bar->addAction(action(QStringLiteral("actsbLineOk")));
    bar->addAction(action(QStringLiteral("actsbLineCancel")));
    return bar;
}

// Drawing is for a page being recorded or one without voice yet; a
// recorded page only changes by recording it again.
void TmainForm::updateActions()
{
    const bool drawable = session_->isRecording() || !canvas().hasSound();
    for (QAction* item : drawingActions_)
        item->setEnabled(drawable);
    action(QStringLiteral("actRecord"))->setEnabled(!session_->isRecording());
    action(QStringLiteral("actStop"))->setEnabled(session_->isRecording());
    showTool();
}

void TmainForm::toolChanged()
{
    updateActions();
}

void TmainForm::chooseTool(ToolCode code, quint8 subKind)
{
    DrawCanvas& c = canvas();
    c.commitPendingEdits();
    c.restoreDrawingHandlers();
    c.tools().toolCode = code;
    c.tools().subKind = subKind;
    view_->refresh();
    showTool();
}

void TmainForm::choosePen(PenKind kind)
{
    DrawCanvas& c = canvas();
    c.commitPendingEdits();
    c.restoreDrawingHandlers();
    c.tools().choosePen(kind);
    view_->refresh();
    showTool();
    tabletCheck(kind);
}

// The brushes and the fountain pen want a tablet's pressure. Without one
// they draw with the mouse all the same; the notice only says why the
// strokes do not swell.
void TmainForm::tabletCheck(PenKind kind)
{
    if (!needsTablet(kind))
        return;
    const bool known = env_.hasTablet ? env_.hasTablet() : systemKnowsTablet();
    if (!known)
        notices_->showNotice(tabletMissingText());
}

void TmainForm::chooseColor(int paletteIndex)
{
    settings_.setColorType(paletteIndex);
    ToolState& tools = canvas().tools();
    tools.colorIndex = static_cast<quint8>(paletteIndex);
    takeUpBallpoint();
}

void TmainForm::choosePenWidth(int pixels)
{
    settings_.setPenSize(pixels);
    ToolState& tools = canvas().tools();
    tools.penWidth = static_cast<quint8>(pixels);
    takeUpBallpoint();
}

// A colour or width chosen while no pen is in hand takes up the ballpoint,
// where the ballpoint may draw at all.
void TmainForm::takeUpBallpoint()
{
    const ToolCode code = canvas().tools().toolCode;
    const bool idle =
        code == ToolCode::DefaultMouse || code == ToolCode::Eraser || code == ToolCode::AreaEraser;
    if (idle && action(QStringLiteral("actsbLine"))->isEnabled())
        choosePen(PenKind::Ballpoint);
}

void TmainForm::showColorBox()
{
    if (!colorBox_) {
        colorBox_ = new ColorBox(this);
        connect(colorBox_, &ColorBox::colorChosen, this, &TmainForm::chooseColor);
        const int left = settings_.store().intValue(QStringLiteral("CBF_l"), -1);
        const int top = settings_.store().intValue(QStringLiteral("CBF_t"), 0);
        if (left >= 0 && top >= 0)
            colorBox_->move(left, top);
    }
    colorBox_->show();
    colorBox_->raise();
}

void TmainForm::textColorClicked()
{
    if (!textColorBox_) {
        textColorBox_ = new ColorBox(this);
        textColorBox_->setWindowTitle(QStringLiteral("颜色"));
        connect(textColorBox_, &ColorBox::colorChosen, this, [this](int index) {
            canvas().setTextBoxColor(Palette::value(index));
            view_->refresh();
            textColorBox_->hide();
        });
    }
    textColorBox_->show();
    textColorBox_->raise();
}

void TmainForm::clearScreen()
{
    canvas().clearScreen(*prompter_);
    view_->refresh();
    updateActions();
}

} // namespace lsn::authoring
