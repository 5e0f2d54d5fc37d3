#include "apps/player/notes/NoteToolBar.h"

#include "apps/player/PlayerSettings.h"
#include "core/events/Palette.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace lsn::player {

namespace {

QIcon swatch(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// One entry of a style menu: the action's object name (Latin-1), its caption (UTF-8) and the
// number given to setLineStyle().
struct Style
{
    const char* name;
    const char* text;
    quint8 style;
};

} // namespace

NoteToolBar::NoteToolBar(NoteTools& tools, PlayerSettings& settings, QWidget* parent)
    : QToolBar(QStringLiteral("Play2Tools"), parent), tools_(tools), settings_(settings)
{
    setObjectName(QStringLiteral("Play2Tools"));
    group_ = new QActionGroup(this);
    group_->setExclusive(true);

    pointer_ =
        tool(QStringLiteral("actsbPointer"), QCoreApplication::translate("NoteToolBar", "指针"),
             [this] { tools_.setTool(NoteTool::Pointer); });
    tool(QStringLiteral("actsbPencil"), QCoreApplication::translate("NoteToolBar", "铅笔"),
         [this] { pickPen(settings_.penSize(), kPencilDivisor, false); });
    tool(QStringLiteral("actsbPen"), QCoreApplication::translate("NoteToolBar", "钢笔"),
         [this] { pickPen(2, kPenDivisor, true); });
    tool(QStringLiteral("actsbBrushMedium"), QCoreApplication::translate("NoteToolBar", "毛笔(中)"),
         [this] { pickPen(1, kBrushMediumDivisor, true); });
    tool(QStringLiteral("actsbBrushSmall"), QCoreApplication::translate("NoteToolBar", "毛笔(小)"),
         [this] { pickPen(1, kBrushSmallDivisor, true); });
    addSeparator();
    tool(QStringLiteral("actsbEraser"), QCoreApplication::translate("NoteToolBar", "小橡皮"),
         [this] {
             tools_.setTool(NoteTool::Eraser);
             tools_.setEraserSize(kSmallEraserSize);
         });
    tool(QStringLiteral("actsbAreaEraser"), QCoreApplication::translate("NoteToolBar", "区域擦除"),
         [this] {
             tools_.setTool(NoteTool::Eraser);
             tools_.setEraserSize(0);
         });
    QAction* clear = addAction(QCoreApplication::translate("NoteToolBar", "清屏"));
    clear->setObjectName(QStringLiteral("actsbClear"));
    connect(clear, &QAction::triggered, this, [this] {
        emit clearRequested();
        pointer_->setChecked(true);
    });
    drawing_.push_back(clear);
    addSeparator();

    // Lines and shapes share the line tool; each item is its style.
    auto styleMenu = [this](const QString& caption, const QString& name,
                            std::initializer_list<Style> styles) {
        auto* button = new QToolButton(this);
        button->setText(caption);
        button->setObjectName(name);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const Style& s : styles) {
            QAction* item =
                tool(QString::fromLatin1(s.name),
                     QCoreApplication::translate("NoteToolBar", s.text), [this, style = s.style] {
                         tools_.setTool(NoteTool::Line);
                         tools_.setLineStyle(style);
                     });
            removeAction(item);
            menu->addAction(item);
        }
        button->setMenu(menu);
        addWidget(button)->setObjectName(name + QStringLiteral("Item"));
        drawing_.push_back(menu->menuAction());
    };
    styleMenu(QCoreApplication::translate("NoteToolBar", "直线"), QStringLiteral("sbLines"),
              {{"actsbDashLine", QT_TRANSLATE_NOOP("NoteToolBar", "虚线"), 0},
               {"actsbLine", QT_TRANSLATE_NOOP("NoteToolBar", "实线"), 1},
               {"actsbVLine", QT_TRANSLATE_NOOP("NoteToolBar", "竖线"), 2},
               {"actsbHLine", QT_TRANSLATE_NOOP("NoteToolBar", "横线"), 3},
               {"actsbWaveLine", QT_TRANSLATE_NOOP("NoteToolBar", "波浪线"), 8},
               {"actsbArrowLine", QT_TRANSLATE_NOOP("NoteToolBar", "箭头直线"), 9},
               {"actsbDoubleArrowLine", QT_TRANSLATE_NOOP("NoteToolBar", "双向箭头直线"), 10}});
    styleMenu(QCoreApplication::translate("NoteToolBar", "图形"), QStringLiteral("sbShapes"),
              {{"actsbFillRect", QT_TRANSLATE_NOOP("NoteToolBar", "实心长方形"), 6},
               {"actsbRect", QT_TRANSLATE_NOOP("NoteToolBar", "空心长方形"), 4},
               {"actsbFillEllipse", QT_TRANSLATE_NOOP("NoteToolBar", "实心圆"), 7},
               {"actsbEllipse", QT_TRANSLATE_NOOP("NoteToolBar", "空心圆"), 5}});
    tool(QStringLiteral("actsbLineOk"), QStringLiteral("✓"), [this] {
        tools_.setTool(NoteTool::Mark);
        tools_.setMarkKind(1);
    });
    tool(QStringLiteral("actsbLineCancel"), QStringLiteral("✗"), [this] {
        tools_.setTool(NoteTool::Mark);
        tools_.setMarkKind(2);
    });
    tool(QStringLiteral("actsbRegion"), QCoreApplication::translate("NoteToolBar", "区域移动"),
         [this] { tools_.setTool(NoteTool::Region); });
    tool(QStringLiteral("actsbText"), QCoreApplication::translate("NoteToolBar", "文字"),
         [this] { tools_.setTool(NoteTool::Text); });
    addSeparator();

    widthButton_ = new QToolButton(this);
    widthButton_->setObjectName(QStringLiteral("sbWidth"));
    widthButton_->setPopupMode(QToolButton::InstantPopup);
    auto* widths = new QMenu(widthButton_);
    for (int w = 1; w <= 9; ++w) {
        QAction* item = widths->addAction(QStringLiteral("%1px").arg(w));
        item->setObjectName(QStringLiteral("actWidth%1").arg(w));
        connect(item, &QAction::triggered, this, [this, w] { chooseWidth(w); });
    }
    widthButton_->setMenu(widths);
    addWidget(widthButton_);

    const std::pair<int, const char*> colours[] = {{16, QT_TRANSLATE_NOOP("NoteToolBar", "红色")},
                                                   {13, QT_TRANSLATE_NOOP("NoteToolBar", "蓝色")},
                                                   {11, QT_TRANSLATE_NOOP("NoteToolBar", "绿色")},
                                                   {0, QT_TRANSLATE_NOOP("NoteToolBar", "黑色")}};
    for (const auto& [index, text] : colours) {
        QAction* item = addAction(swatch(Palette::color(index)),
                                  QCoreApplication::translate("NoteToolBar", text));
        item->setObjectName(QStringLiteral("actColor%1").arg(index));
        connect(item, &QAction::triggered, this, [this, i = index] { chooseColor(i); });
    }
    QAction* more = addAction(QCoreApplication::translate("NoteToolBar", "更多."));
    more->setObjectName(QStringLiteral("actColorMore"));
    connect(more, &QAction::triggered, this, &NoteToolBar::colorBoxRequested);
    moreColours_ = qobject_cast<QToolButton*>(widgetForAction(more));

    toggle_ = new QAction(this);
    toggle_->setObjectName(QStringLiteral("actToggleTools"));
    connect(toggle_, &QAction::triggered, this, [this] {
        setExpanded(!expanded());
        settings_.setDrawToolsShown(expanded());
    });

    tools_.setPenWidth(settings_.penSize());
    tools_.setColorIndex(quint8(settings_.colorType()));
    paintColorButton();
    pointer_->setChecked(true);
}

// Makes a checkable action in the exclusive group. The set-up runs before toolChosen(), so
// listeners find NoteTools already configured.
QAction* NoteToolBar::tool(const QString& name, const QString& text, std::function<void()> setUp)
{
    QAction* action = addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    group_->addAction(action);
    connect(action, &QAction::triggered, this, [this, setUp = std::move(setUp)] {
        setUp();
        emit toolChosen(tools_.tool());
    });
    // The pointer stays out of drawing_ and so remains available when setToolsEnabled(false)
    // disables the rest.
    if (name != QLatin1String("actsbPointer"))
        drawing_.push_back(action);
    return action;
}

// Pencil, pen and brushes are all NoteTool::Pen and differ only in width and pressure divisor.
// `persist` is false where the width is already in the settings.
void NoteToolBar::pickPen(int width, int divisor, bool persist)
{
    tools_.setTool(NoteTool::Pen);
    tools_.setPenWidth(width);
    tools_.setPressureDivisor(divisor);
    if (persist)
        settings_.setPenSize(width);
    paintColorButton();
}

// Acts as a click does, including toolChosen(), and runs the set-up again even if the tool is
// already checked. Returns false for an unknown name or a disabled action, with nothing changed.
bool NoteToolBar::choose(const QString& name)
{
    auto* action = findChild<QAction*>(name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void NoteToolBar::setToolsEnabled(bool enabled)
{
    for (QAction* action : drawing_)
        action->setEnabled(enabled);
    // A drawing tool must not stay active once disabled, so the pointer takes over, without
    // toolChosen(). Enabling again does not bring the earlier tool back.
    if (!enabled && !pointer_->isChecked()) {
        tools_.setTool(NoteTool::Pointer);
        pointer_->setChecked(true);
    }
}

void NoteToolBar::toolKey(QKeyCombination key)
{
    if (tools_.tool() == NoteTool::Text)
        return;
    const int k = key.key();
    // Modifiers must be absent altogether, so digits from the keypad, which carry KeypadModifier,
    // are not taken.
    if (key.keyboardModifiers() == Qt::NoModifier && k >= Qt::Key_1 && k <= Qt::Key_8) {
        // The pencil comes first: if it is disabled, the key leaves the width and the settings
        // untouched.
        if (!choose(QStringLiteral("actsbPencil")))
            return;
        // The digit keys have consecutive codes, so Key_5 - Key_0 gives 5. The pencil is active by
        // now, so chooseWidth() only replaces the stored width that the pencil started with.
        chooseWidth(k - Qt::Key_0);
    } else if (k == Qt::Key_E && key.keyboardModifiers() == Qt::NoModifier) {
        choose(QStringLiteral("actsbAreaEraser"));
    } else if (k == Qt::Key_C && key.keyboardModifiers() == Qt::NoModifier) {
        emit colorBoxRequested();
    }
}

// A width chosen for a pressure pen, or with no tool, gives the pencil.
void NoteToolBar::chooseWidth(int width)
{
    tools_.setPenWidth(width);
    settings_.setPenSize(width);
    // The tool alone cannot tell a pencil from a pen or brush; the divisor does.
    const bool pressurePen =
        tools_.tool() == NoteTool::Pen && tools_.pressureDivisor() != kPencilDivisor;
    if (pressurePen || tools_.tool() == NoteTool::Pointer) {
        if (auto* pencil = findChild<QAction*>(QStringLiteral("actsbPencil"));
            pencil && pencil->isEnabled()) {
            // The pencil is set up by hand here with the new width, so toolChosen() has to be
            // emitted by hand too. Other tools, such as lines, keep running and just take the
            // width.
            pencil->setChecked(true);
            pickPen(width, kPencilDivisor, false);
            tools_.setPressure(0);
            emit toolChosen(NoteTool::Pen);
        }
    }
    paintColorButton();
}

void NoteToolBar::chooseColor(int index)
{
    tools_.setColorIndex(quint8(index));
    settings_.setColor(index, Palette::value(index));
    // With no tool active a colour pick starts the pencil; if that is disabled, only the colour
    // changes.
    if (tools_.tool() == NoteTool::Pointer)
        choose(QStringLiteral("actsbPencil"));
    paintColorButton();
}

// The width button shows the width in the note colour.
void NoteToolBar::paintColorButton()
{
    widthButton_->setText(
        QCoreApplication::translate("NoteToolBar", "线条 %1px").arg(tools_.penWidth()));
    if (moreColours_)
        moreColours_->setIcon(swatch(Palette::color(tools_.colorIndex())));
}

// Collapsed, the bar is hidden; its tools and keys still work.
void NoteToolBar::setExpanded(bool shown)
{
    expanded_ = shown;
    setVisible(shown);
    toggle_->setText(shown ? QCoreApplication::translate("NoteToolBar", "隐藏画笔")
                           : QCoreApplication::translate("NoteToolBar", "显示画笔"));
}

} // namespace lsn::player
