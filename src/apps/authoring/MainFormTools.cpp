// The tool commands, their enabled rules and the choice of tool, colour
// and width.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/MediaComponent.h"
#include "apps/authoring/ObjectsComponent.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/ToolTable.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/ColorBox.h"
#include "core/events/Palette.h"
#include "core/record/DrawCanvas.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDevice>

namespace lsn::authoring {

using namespace tooltable;

namespace {

// Creates the tool commands and keeps the tool in hand, the stored settings and the look of the
// buttons in step. createActions must run first: it registers the actions by name, gathers the
// drawing ones in drawingActions_ and has markToolButtons fill toolButtons_. updateActions then
// enables the first list by the recording state, and showTool compares the second with the
// canvas's ToolState. Choosing a tool or pen commits pending edits before the state changes.
// Colour and width are stored first and may then take up the ballpoint.
bool needsTablet(PenKind kind)
{
    return isBrush(kind) || kind == PenKind::FountainPen;
}

bool systemKnowsTablet()
{
    // The list is read afresh on each call, so a tablet that Qt has come to know since is found
    // the next time. A stylus, airbrush or puck counts; a mouse or touch screen does not.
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
    return QCoreApplication::translate("MainForm",
                                       "驱动载入失败！确认Lumo手绘板是否连接在电脑上？");
}

void TmainForm::createActions()
{
    makeAction(QStringLiteral("actRecord"), QCoreApplication::translate("MainForm", "录制"),
               [this] { record(); });
    makeAction(QStringLiteral("actStop"), QCoreApplication::translate("MainForm", "停止"),
               [this] { stop(); });
    makeAction(QStringLiteral("actOpen"), QCoreApplication::translate("MainForm", "打开"),
               [this] { openClicked(); });
    QAction* save =
        makeAction(QStringLiteral("actSave"), QCoreApplication::translate("MainForm", "课件保存"),
                   [this] { saveCourseware(); });
    save->setShortcut(QKeySequence::Save);
    makeAction(QStringLiteral("actSaveAs"), QCoreApplication::translate("MainForm", "另存为"),
               [this] { saveCoursewareAs(); });
    makeAction(QStringLiteral("ButtonDefaultMouse"),
               QCoreApplication::translate("MainForm", "鼠标"),
               [this] { chooseTool(ToolCode::DefaultMouse); });

    auto drawing = [this](const QString& name, const QString& text, std::function<void()> slot) {
        QAction* action = makeAction(name, text, std::move(slot));
        drawingActions_.push_back(action);
        return action;
    };
    for (const PenRow& pen : kPens)
        drawing(QLatin1String(pen.action), QCoreApplication::translate("ToolTable", pen.text),
                [this, kind = pen.kind] { choosePen(kind); });
    drawing(QStringLiteral("actsbEraser"), QCoreApplication::translate("MainForm", "橡皮擦"),
            [this] { chooseTool(ToolCode::Eraser); });
    drawing(QStringLiteral("actsbEraserRect"), QCoreApplication::translate("MainForm", "区域擦除"),
            [this] { chooseTool(ToolCode::AreaEraser, 1); });
    drawing(QStringLiteral("actClearScreen"), QCoreApplication::translate("MainForm", "清屏"),
            [this] { clearScreen(); });
    drawing(QStringLiteral("actsbImageRectMove"),
            QCoreApplication::translate("MainForm", "区域移动"),
            [this] { chooseTool(ToolCode::AreaMove); });
    // Copying an area draws nothing, so it stays open on a recorded page.
    makeAction(QStringLiteral("actAreaCopy"), QCoreApplication::translate("MainForm", "复制"),
               [this] { chooseTool(ToolCode::AreaCopy); });
    // The laser pointer draws nothing either: open on a recorded page too.
    makeAction(QStringLiteral("actLaserPointer"), QCoreApplication::translate("MainForm", "激光笔"),
               [this] { chooseTool(ToolCode::Laser); });
    drawing(QStringLiteral("actsbFont"), QCoreApplication::translate("MainForm", "文字"),
            [this] { chooseTool(ToolCode::Text); });
    drawing(QStringLiteral("actsbLineOk"), QCoreApplication::translate("MainForm", "勾号"),
            [this] { chooseTool(ToolCode::Mark, 1); });
    drawing(QStringLiteral("actsbLineCancel"), QCoreApplication::translate("MainForm", "叉号"),
            [this] { chooseTool(ToolCode::Mark, 2); });
    for (int i = 0; i < 7; ++i)
        drawing(QStringLiteral("actStraightLine%1").arg(i),
                QCoreApplication::translate("ToolTable", kLineTexts[i]),
                [this, i] { chooseTool(ToolCode::Line, static_cast<quint8>(i)); });
    drawing(QStringLiteral("actRectangle0"), QCoreApplication::translate("MainForm", "矩形"),
            [this] { chooseTool(ToolCode::Rectangle); });
    drawing(QStringLiteral("actCircle0"), QCoreApplication::translate("MainForm", "椭圆"),
            [this] { chooseTool(ToolCode::Ellipse); });
    for (const ShapeRow& shape : kShapes)
        drawing(
            QLatin1String(shape.action), QCoreApplication::translate("ToolTable", shape.text),
            [this, kind = shape.kind] { chooseTool(ToolCode::Shape, static_cast<quint8>(kind)); });
    drawing(QStringLiteral("actBlendPad"), QCoreApplication::translate("MainForm", "朦板"),
            [this] { chooseTool(ToolCode::Shape, static_cast<quint8>(ShapeKind::BlendPad)); });
    for (int i = 0; i < 14; ++i)
        drawing(QStringLiteral("actSymbol%1").arg(i), QString::fromUtf8(kSymbols[i]), [this, i] {
            canvas().tools().symbolText = QString::fromUtf8(kSymbols[i]);
            choosePen(PenKind::SymbolPen);
        });
    createDubbingActions();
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
    mark(QStringLiteral("actLaserPointer"), ToolCode::Laser);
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
        // The code must match, and so must the other two where they are not negative. The cross
        // button, with Mark, 2 and -1, is pressed for sub kind 2 whatever the pen kind; for the
        // tick in hand, sub kind 1, it is released.
        const bool held = tools.toolCode == button.code &&
                          (button.subKind < 0 || button.subKind == tools.subKind) &&
                          (button.penKind < 0 || button.penKind == static_cast<int>(tools.penKind));
        // Written for pressed and released buttons alike. A click toggles a checkable action by
        // itself, and this puts the button back when the tool already in hand is picked again.
        button.action->setChecked(held);
    }
}

void TmainForm::updateActions()
{
    const bool drawable = session_->isRecording() || !canvas().hasSound();
    for (QAction* item : drawingActions_)
        item->setEnabled(drawable);
    action(QStringLiteral("actRecord"))->setEnabled(!session_->isRecording());
    action(QStringLiteral("actStop"))->setEnabled(session_->isRecording());
    if (objects_)
        objects_->updateActions();
    if (media_)
        media_->updateActions();
    updatePageActions();
    showTool();
    updateMenus();
}

void TmainForm::toolChanged()
{
    updateActions();
}

void TmainForm::chooseTool(ToolCode code, quint8 subKind)
{
    DrawCanvas& c = canvas();
    // Edits are committed while the old tool is still set, and the drawing handlers are restored
    // before the new code goes in. Changing the state first would let the commit run under the
    // wrong tool.
    c.commitPendingEdits();
    c.restoreDrawingHandlers();
    c.tools().toolCode = code;
    c.tools().subKind = subKind;
    // The commit may have changed the page, so it is redrawn before the buttons are updated.
    view_->refresh();
    showTool();
}

void TmainForm::choosePen(PenKind kind)
{
    DrawCanvas& c = canvas();
    c.commitPendingEdits();
    c.restoreDrawingHandlers();
    // The tool state works out its own fields from the pen kind, where chooseTool sets code and
    // sub kind directly.
    c.tools().choosePen(kind);
    view_->refresh();
    showTool();
    // Asked last, when the pen is already in hand, so the notice does not stand in the way of
    // drawing.
    tabletCheck(kind);
}

// The brushes and the fountain pen want a tablet's pressure. Without one
// they draw with the mouse all the same; the notice only says why the
// strokes do not swell.
void TmainForm::tabletCheck(PenKind kind)
{
    if (!needsTablet(kind))
        return;
    // An answer supplied by the environment goes before the system's device list.
    const bool known = env_.hasTablet ? env_.hasTablet() : systemKnowsTablet();
    if (!known)
        notices_->showNotice(tabletMissingText());
}

void TmainForm::chooseColor(int paletteIndex)
{
    settings_.setColorType(paletteIndex);
    ToolState& tools = canvas().tools();
    // The index has to fit in eight bits. It is set before takeUpBallpoint, so a ballpoint taken
    // up by this choice already has the new colour.
    tools.colorIndex = static_cast<quint8>(paletteIndex);
    takeUpBallpoint();
}

void TmainForm::choosePenWidth(int pixels)
{
    settings_.setPenSize(pixels);
    ToolState& tools = canvas().tools();
    // Also held in eight bits; the width menu stays within 1 to 9.
    tools.penWidth = static_cast<quint8>(pixels);
    takeUpBallpoint();
}

// A colour or width chosen while no pen is in hand takes up the ballpoint,
// where the ballpoint may draw at all.
void TmainForm::takeUpBallpoint()
{
    // With the eraser in hand, picking a colour switches to the ballpoint; with the line tool in
    // hand, the line stays and takes the colour.
    const ToolCode code = canvas().tools().toolCode;
    const bool idle =
        code == ToolCode::DefaultMouse || code == ToolCode::Eraser || code == ToolCode::AreaEraser;
    // The action's enabled state, left by the last updateActions, answers whether drawing is
    // allowed. On a locked page the colour is still stored, but the tool does not change.
    if (idle && action(QStringLiteral("actsbLine"))->isEnabled())
        choosePen(PenKind::Ballpoint);
}

void TmainForm::showColorBox()
{
    // Created at the first call and kept. The stored position is read that one time, so a later
    // call leaves the box where it was moved to.
    if (!colorBox_) {
        colorBox_ = new ColorBox(this);
        connect(colorBox_, &ColorBox::colorChosen, this, &TmainForm::chooseColor);
        // The default of -1 marks a missing position: it fails the test below, and the box opens
        // where the window system puts it. A stored 0 is a valid left edge.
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
        textColorBox_->setWindowTitle(QCoreApplication::translate("MainForm", "颜色"));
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
    // The prompter is handed on so the canvas can speak to the user. The redraw and the action
    // update follow whatever comes of it.
    canvas().clearScreen(*prompter_);
    view_->refresh();
    updateActions();
}

} // namespace lsn::authoring
