// Moving within a section by keyboard and slider, the section's own length
// beside the slider, the recently opened lessons, Ctrl+O and Ctrl+Q, and the
// start screen shown while no lesson is open.
#include "apps/player/ClockText.h"
#include "apps/player/Play2Form.h"
#include "apps/player/PlayerKeys.h"
#include "apps/player/RecentFiles.h"
#include "apps/player/widgets/StartScreen.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollArea>
#include <QSlider>
#include <QTextEdit>
#include <algorithm>

namespace lsn::player {

namespace {

// A press on the groove puts the handle under the pointer and starts a drag
// there (released, it seeks), instead of stepping a page towards it.
class ClickToSeekStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton | Qt::MiddleButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Arrows and Home/End belong to a control that edits text.
bool focusEditsText()
{
    const QWidget* focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
           qobject_cast<const QPlainTextEdit*>(focus) ||
           qobject_cast<const QAbstractSpinBox*>(focus) ||
           (qobject_cast<const QComboBox*>(focus) &&
            static_cast<const QComboBox*>(focus)->isEditable());
}

QString menuText(int index, const QString& path)
{
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(name) : name;
}

} // namespace

void TPlay2Form::createKeys(QMenu* file)
{
    recent_ = std::make_unique<RecentFiles>(settings_.store());

    actOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actExit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    actClose_ =
        makeAction(QStringLiteral("actClose"), QCoreApplication::translate("TPlay2Form", "关闭"),
                   [this] { closeLesson(); });
    actClose_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Also the window's own: full screen hides the menu bar, not the keys.
    addActions({actOpen_, actClose_, actExit_});

    recentMenu_ = new QMenu(QCoreApplication::translate("TPlay2Form", "最近打开"), this);
    recentMenu_->setObjectName(QStringLiteral("menuRecent"));
    recentMenu_->setToolTipsVisible(true); // the folder of each lesson
    connect(recentMenu_, &QMenu::aboutToShow, this, &TPlay2Form::fillRecentMenu);
    const QList<QAction*> items = file->actions();
    const qsizetype openAt = items.indexOf(actOpen_);
    QAction* before = openAt >= 0 && openAt + 1 < items.size() ? items[openAt + 1] : nullptr;
    file->insertMenu(before, recentMenu_);
    file->insertAction(before, actClose_);
    fillRecentMenu();

    slider_->setStyle(new ClickToSeekStyle());
    slider_->style()->setParent(slider_);
    // While the handle is dragged the elapsed time shows where it would seek.
    connect(slider_, &QSlider::sliderMoved, this,
            [this](int second) { elapsed_->setText(clockText(second)); });

    sectionLength_ = new QLabel(QStringLiteral("/ ") + clockText(0), elapsed_->parentWidget());
    sectionLength_->setObjectName(QStringLiteral("RzLabelSectionTime"));
    sectionLength_->setToolTip(QCoreApplication::translate("TPlay2Form", "本节时长"));
    elapsed_->setToolTip(QCoreApplication::translate("TPlay2Form", "本节已播放"));
    // It gives way before the controls do: a window that grew wider than a
    // small screen would drop out of full screen.
    sectionLength_->setMinimumWidth(1);
    if (auto* row = qobject_cast<QHBoxLayout*>(elapsed_->parentWidget()->layout()))
        row->insertWidget(row->indexOf(elapsed_) + 1, sectionLength_);
    connect(slider_, &QSlider::rangeChanged, this,
            [this](int, int maximum) { sectionLengthChanged(maximum); });

    startScreen_ = new StartScreen(scroll_);
    connect(startScreen_, &StartScreen::openRequested, this, [this] { openDialog(); });
    connect(startScreen_, &StartScreen::recentChosen, this, [this](const QString& path) {
        openCourseware(path);
        // A lesson gone since the list was made leaves the screen; the list loses it.
        if (sectionCount() == 0)
            startScreen_->setRecentFiles(recent_->existingFiles());
    });
    startScreen_->setRecentFiles(recent_->existingFiles());
    startScreen_->raise();
}

bool TPlay2Form::handleSeekKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier || mode_ != PlayMode::Courseware || currentSection() < 0 ||
        focusEditsText())
        return false;
    switch (playerKeyFor(QKeyCombination(Qt::Key(event->key()))).value_or(PlayerKey::NextSection)) {
    case PlayerKey::SeekBack:
        seekBy(-kSeekStepSeconds);
        return true;
    case PlayerKey::SeekForward:
        seekBy(kSeekStepSeconds);
        return true;
    case PlayerKey::SectionStart:
        seekToSectionEdge(false);
        return true;
    case PlayerKey::SectionEnd:
        seekToSectionEdge(true);
        return true;
    default:
        return false;
    }
}

void TPlay2Form::seekBy(int seconds)
{
    // Playing, the voice is ahead of the slider's last refresh.
    const int from = session_->isDrawing() ? int(session_->audioSecond()) : slider_->value();
    seekKeyTo(from + seconds);
}

void TPlay2Form::seekToSectionEdge(bool end)
{
    seekKeyTo(end ? slider_->maximum() : 0);
}

// The slider's maximum is the end of the voice; its last second is the last
// place to play from, so the section still ends as it would.
void TPlay2Form::seekKeyTo(int second)
{
    if (sectionCount() == 0 || currentSection() < 0 || mode_ != PlayMode::Courseware)
        return;
    const int last = std::max(0, slider_->maximum() - 1);
    const int target = std::clamp(second, 0, last);
    if (session_->isDrawing()) {
        seekTo(target);
        return;
    }
    // Paused or stopped: the next play (or resume) starts here. Paused, the
    // page shows where that is.
    slider_->setValue(target);
    elapsed_->setText(clockText(target));
    if (session_->showPausedAt(target)) {
        pageDirty_ = true;
        refreshPage();
    }
}

void TPlay2Form::sectionLengthChanged(int seconds)
{
    sectionLength_->setText(QStringLiteral("/ ") + clockText(seconds));
}

void TPlay2Form::closeLesson()
{
    if (mode_ != PlayMode::Courseware || sectionCount() == 0)
        return;
    closeLessonPause();
    clearCourseware();
    titlePanel_->clear();
    updateActions();
}

void TPlay2Form::fillRecentMenu()
{
    recentMenu_->clear();
    const QStringList files = recent_->existingFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* item = recentMenu_->addAction(menuText(i, path));
        item->setToolTip(path);
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] { openCourseware(path); });
    }
    if (files.isEmpty())
        recentMenu_->addAction(QCoreApplication::translate("TPlay2Form", "（无）"))
            ->setEnabled(false);
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(QCoreApplication::translate("TPlay2Form", "清除列表"));
    clear->setObjectName(QStringLiteral("actClearRecent"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        recent_->clear();
        fillRecentMenu();
        startScreen_->setRecentFiles({});
    });
}

// A lesson that opened with something to play goes to the top of the list.
void TPlay2Form::rememberLesson(const QString& path)
{
    if (recent_ && sectionCount() > 0)
        recent_->add(path);
}

// The start screen stands in for the page while nothing is open; a new file
// or an artwork is something open.
void TPlay2Form::updateStartScreen()
{
    if (!startScreen_)
        return;
    const bool nothingOpen = mode_ == PlayMode::Courseware && sectionCount() == 0;
    actClose_->setEnabled(mode_ == PlayMode::Courseware && sectionCount() > 0);
    if (nothingOpen && startScreen_->isHidden()) {
        startScreen_->setRecentFiles(recent_->existingFiles());
        startScreen_->show();
        startScreen_->raise();
    } else if (!nothingOpen && !startScreen_->isHidden()) {
        startScreen_->hide();
    }
}

} // namespace lsn::player
