#include "apps/player/Play2Form.h"

#include "apps/player/ClockText.h"
#include "apps/player/PlayerKeys.h"
#include "apps/player/RecentFiles.h"
#include "apps/player/SectionPreviews.h"
#include "apps/player/components/PreviewsComponent.h"
#include "apps/player/components/SpeedControl.h"
#include "apps/player/components/VideoExportComponent.h"
#include "apps/player/notes/PlayerNotes.h"
#include "apps/player/widgets/LockPasswords.h"
#include "apps/player/widgets/ScreenLock.h"
#include "media/audio/AudioDevices.h"
#include "os/CommandChannel.h"
#include "ui/PageView.h"
#include "ui/QtPrompter.h"
#include "ui/SectionListWidget.h"
#include "ui/ShortcutsWindow.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

namespace lsn::player {

QString TPlay2Form::applicationTitle()
{
    // Also names the command channel in listenForCommands, so a change here reaches further than
    // the title bar.
    return QStringLiteral("Lumo课件播放器");
}

QString TPlay2Form::displayTitle()
{
    return QCoreApplication::translate("TPlay2Form", "Lumo课件播放器");
}

TPlay2Form::TPlay2Form(PlayerEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment))
{
    setObjectName(QStringLiteral("TPlay2Form"));
    setWindowTitle(displayTitle());
    if (!env_.prompter)
        ownPrompter_ = std::make_unique<QtPrompter>(this);
    if (!env_.files)
        ownFiles_ = std::make_unique<QtFileChooser>(this);
    prompter_ = env_.prompter ? env_.prompter : ownPrompter_.get();
    files_ = env_.files ? env_.files : ownFiles_.get();
    passwordPrompter_ =
        std::make_unique<PasswordMemory>(*prompter_, [this] { return settings_.lastPassword(); });

    createPlayback();
    createWidgets();
    createActions();
    createMenus();
    connectSession();
    connectBridge();
    restoreWindowRect();
    {
        // Reading the setting is not toggling it: nothing is written back.
        const QSignalBlocker quiet(actAutoScroll_);
        actAutoScroll_->setChecked(settings_.autoScroll());
    }
    setAcceptDrops(true);
    qApp->installEventFilter(this);

    clock_.setInterval(500);
    connect(&clock_, &QTimer::timeout, this, &TPlay2Form::clockTick);
    refresh_.setSingleShot(true);
    refresh_.setTimerType(Qt::PreciseTimer);
    connect(&refresh_, &QTimer::timeout, this, &TPlay2Form::refreshPage);
    if (env_.listenForCommands)
        listenForCommands();
    updateActions();
}

TPlay2Form::~TPlay2Form()
{
    qApp->removeEventFilter(this);
    closing_.request_stop();
    session_->thread().terminate();
    // An export's worker reads only its own copies; it stops mid-page.
    delete std::exchange(exportJob_, nullptr);
    // The notes' replay draws onto the session's page, which goes below;
    // the notes themselves go later, with the window's children.
    if (notes_)
        notes().stopReplay();
    sectionPreviews().cancel();
    // An export under way stops before anything it reports to goes.
    delete std::exchange(videoExport_, nullptr);
    closeLessonPause();
    // Nothing may wait for this window once it goes: the thread is ended
    // before the objects it reaches.
    session_.reset();
    if (output_)
        output_->close();
}

void TPlay2Form::createPlayback()
{
    // Made before the output, which is given a reference to it for reporting device trouble.
    soundMessages_ = std::make_unique<SoundDeviceMessages>(
        *prompter_, [this](const QString&) { noteSilentPlaying(); });
    output_ =
        env_.makeOutput ? env_.makeOutput(*soundMessages_) : createAudioOutput(*soundMessages_);
    session_ =
        std::make_unique<PlaybackSession>(*output_, env_.makeClock ? env_.makeClock() : nullptr);
    // Faults playback goes past (a record skipped...) show in the trace.
    if (env_.trace)
        session_->thread().setDiagnostics(
            [this](const Diagnostic& fault) { trace(fault.toString()); });
}

void TPlay2Form::createWidgets()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titlePanel_ = new QLabel(central);
    titlePanel_->setObjectName(QStringLiteral("titlePanel"));
    layout->addWidget(titlePanel_);

    auto* body = new QHBoxLayout();
    sectionPanel_ = new QWidget(central);
    auto* sectionLayout = new QVBoxLayout(sectionPanel_);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sections_ = new SectionListWidget(sectionPanel_);
    sections_->setObjectName(QStringLiteral("lbPagesList"));
    sectionLayout->addWidget(sections_);
    sectionPanel_->setVisible(false);
    body->addWidget(sectionPanel_);

    scroll_ = new QScrollArea(central);
    scroll_->setObjectName(QStringLiteral("pageScrollBox"));
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView();
    view_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(view_);
    body->addWidget(scroll_, 1);
    layout->addLayout(body, 1);

    slideNotice_ = new QLabel(view_); // its text says why a page shows no slides
    slideNotice_->setObjectName(QStringLiteral("slideNotice"));
    slideNotice_->setStyleSheet(QStringLiteral(
        "background: #fff8d0; color: #503000; border: 1px solid #c0a040; padding: 6px;"));
    slideNotice_->move(12, 12);
    slideNotice_->adjustSize();
    slideNotice_->hide();

    auto* controls = new QWidget(central);
    controls->setObjectName(QStringLiteral("bottomPanel"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(6, 4, 6, 4);
    for (const char* name : {"play", "pause", "stop", "previous", "next"}) {
        auto* button = new QToolButton(controls);
        button->setObjectName(QStringLiteral("button_") + QLatin1String(name));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->addWidget(button);
    }
    slider_ = new QSlider(Qt::Horizontal, controls);
    slider_->setObjectName(QStringLiteral("sliderPosition"));
    slider_->setRange(0, 0);
    row->addWidget(slider_, 1);
    elapsed_ = new QLabel(clockText(0), controls);
    elapsed_->setObjectName(QStringLiteral("RzLabelPageTime"));
    total_ = new QLabel(totalTimeText(0), controls);
    total_->setObjectName(QStringLiteral("RzLabelTotalTime"));
    row->addWidget(elapsed_);
    row->addWidget(new QLabel(QStringLiteral("/"), controls));
    row->addWidget(total_);
    leaveFullScreen_ = new QToolButton(controls);
    leaveFullScreen_->setText(QCoreApplication::translate("TPlay2Form", "退出全屏"));
    leaveFullScreen_->hide();
    row->addWidget(leaveFullScreen_);
    layout->addWidget(controls);
    setCentralWidget(central);

    ObjectServices services =
        ObjectServices::desktop(prompter_, [this] { return lock_ && lock_->isLocked(); });
    objects_ = new PageObjectLayer(view_, services, this);
    lock_ = std::make_unique<ScreenLock>(this, this);
    lockPasswords_ = std::make_unique<LockPasswords>(settings_.store());
    connect(lock_.get(), &ScreenLock::lockedChanged, this, [this] { updateActions(); });

    connect(sections_, &SectionListWidget::sectionActivated, this, &TPlay2Form::selectSection);
    connect(slider_, &QSlider::sliderReleased, this, &TPlay2Form::sliderReleased);
}

// Makes an action owned by the window. The wrapping lambda takes no argument, which drops the
// checked flag that triggered carries and lets plain functions serve as slots.
QAction* TPlay2Form::makeAction(const QString& name, const QString& text,
                                std::function<void()> slot)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    return action;
}

void TPlay2Form::createActions()
{
    actOpen_ =
        makeAction(QStringLiteral("actOpen"), QCoreApplication::translate("TPlay2Form", "打开"),
                   [this] { openDialog(); });
    actOpen_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actNewFile_ =
        makeAction(QStringLiteral("actNewFile"),
                   QCoreApplication::translate("TPlay2Form", "新建文件"), [this] { newArtwork(); });
    actPlay_ =
        makeAction(QStringLiteral("actPlay"), QCoreApplication::translate("TPlay2Form", "播放"),
                   [this] { playClicked(); });
    actPlay_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    actPause_ =
        makeAction(QStringLiteral("actPause"), QCoreApplication::translate("TPlay2Form", "暂停"),
                   [this] { togglePause(); });
    actPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    actStop_ =
        makeAction(QStringLiteral("actStop"), QCoreApplication::translate("TPlay2Form", "停止"),
                   [this] { stopClicked(); });
    actStop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    actPrevious_ = makeAction(QStringLiteral("actPrevious"),
                              QCoreApplication::translate("TPlay2Form", "上一节 (快捷键P)"),
                              [this] { previousClicked(); });
    actPrevious_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    actNext_ = makeAction(QStringLiteral("actNext"),
                          QCoreApplication::translate("TPlay2Form", "下一节 (快捷键N)"),
                          [this] { nextClicked(); });
    actNext_->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    actFullScreen_ = makeAction(QStringLiteral("actFullScreen"),
                                QCoreApplication::translate("TPlay2Form", "全屏播放"),
                                [this] { toggleFullScreen(); });
    actExport_ = makeAction(QStringLiteral("actExportImages"),
                            QCoreApplication::translate("TPlay2Form", "课件另存为图像..."),
                            [this] { exportAllSections(); });
    actLock_ =
        makeAction(QStringLiteral("actScreenLock"),
                   QCoreApplication::translate("TPlay2Form", "锁屏"), [this] { lockClicked(); });
    actSnapshot_ = makeAction(QStringLiteral("actSnapshot"),
                              QCoreApplication::translate("TPlay2Form", "截屏快照"),
                              [this] { saveSnapshot(); });
    actAutoScroll_ = new QAction(QCoreApplication::translate("TPlay2Form", "自动滚屏"), this);
    actAutoScroll_->setObjectName(QStringLiteral("actAutoScroll"));
    actAutoScroll_->setCheckable(true);
    connect(actAutoScroll_, &QAction::toggled, this, &TPlay2Form::autoScrollToggled);
    actExit_ =
        makeAction(QStringLiteral("actExit"), QCoreApplication::translate("TPlay2Form", "退出"),
                   [this] { exitClicked(); });
    actAbout_ = makeAction(QStringLiteral("actAbout"),
                           QCoreApplication::translate("TPlay2Form", "关于(Lumo云播放器)"),
                           [this] { aboutClicked(); });

    const std::pair<const char*, QAction*> buttons[] = {{"play", actPlay_},
                                                        {"pause", actPause_},
                                                        {"stop", actStop_},
                                                        {"previous", actPrevious_},
                                                        {"next", actNext_}};
    for (const auto& [name, action] : buttons)
        findChild<QToolButton*>(QStringLiteral("button_") + QLatin1String(name))
            ->setDefaultAction(action);
    connect(leaveFullScreen_, &QToolButton::clicked, this, [this] { toggleFullScreen(); });
}

void TPlay2Form::createMenus()
{
    QMenu* file = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "文件"));
    file->addAction(actOpen_);
    file->addAction(actNewFile_);
    file->addSeparator();
    file->addAction(actSnapshot_);
    file->addAction(actExport_);
    createExportMenu(file);
    videoExport_ = new VideoExportComponent(*this, this);
    videoExport_->addTo(file);
    file->addSeparator();
    file->addAction(actExit_);

    QMenu* play = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "播放"));
    for (QAction* action : {actPlay_, actPause_, actStop_})
        play->addAction(action);
    play->addSeparator();
    play->addAction(actPrevious_);
    play->addAction(actNext_);
    play->addSeparator();
    play->addAction(actFullScreen_);
    play->addAction(actAutoScroll_);
    speed_ = new SpeedControl(*this, *output_, this);
    speed_->addTo(play, statusBar());

    sectionsMenu_ = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "小节"));
    sectionsMenu_->setObjectName(QStringLiteral("menuSections"));
    sectionItems_ = new QActionGroup(this);
    sectionItems_->setExclusive(true);
    previews_ = new PreviewsComponent(*this, *sections_, this);

    QMenu* online = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "网络"));
    const std::pair<const char*, const char*> later[] = {
        {QT_TRANSLATE_NOOP("TPlay2Form", "登录直播"), QT_TRANSLATE_NOOP("TPlay2Form", "直播课堂")},
        {QT_TRANSLATE_NOOP("TPlay2Form", "在线学习"), QT_TRANSLATE_NOOP("TPlay2Form", "在线课程")},
        {QT_TRANSLATE_NOOP("TPlay2Form", "我要提问"), QT_TRANSLATE_NOOP("TPlay2Form", "提问")}};
    for (const auto& [text, feature] : later) {
        QAction* action = online->addAction(QCoreApplication::translate("TPlay2Form", text));
        const QString name = QCoreApplication::translate("TPlay2Form", feature);
        connect(action, &QAction::triggered, this, [this, name] { notYetAvailable(name); });
    }

    QMenu* tools = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "工具"));
    tools->addAction(actLock_);

    QMenu* help = menuBar()->addMenu(QCoreApplication::translate("TPlay2Form", "帮助"));
    help->addAction(actAbout_);
    createShell(help);
    // Listed from the window's actions and its key table when opened, so it
    // shows the keys the window really has.
    QAction* shortcuts = makeAction(QStringLiteral("actShortcuts"),
                                    QCoreApplication::translate("TPlay2Form", "快捷键"),
                                    [this] { ShortcutsWindow::showFor(*this, kPlayerKeys); });
    shortcuts->setShortcut(QKeySequence(Qt::Key_F1));
    help->insertAction(actAbout_, shortcuts);
    addAction(shortcuts); // full screen hides the menu bar, not the key
    createNotes(file);
    createKeys(file);
    createViewActions(play);
}

void TPlay2Form::restoreWindowRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a desktop of 1024 by 768 is assumed, so the sums below still have a
    // rectangle to work with.
    const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect fallback = PlayerSettings::defaultWindowRect(desktop);
    // The stored rectangle is fitted to the present desktop as well, since the screen may have
    // changed since it was saved.
    setGeometry(PlayerSettings::clampedWindowRect(settings_.windowRect(fallback).value_or(fallback),
                                                  desktop));
}

void TPlay2Form::listenForCommands()
{
    channel_ = new CommandChannel(applicationTitle(), this);
    // If listening fails, the window goes on without taking commands; the unconnected channel
    // stays its child and is deleted with it.
    if (channel_->listen() != CommandChannel::ListenResult::Listening)
        return;
    connect(channel_, &CommandChannel::commandReceived, this, &TPlay2Form::runChannelCommand);
}

void TPlay2Form::updateActions()
{
    if (!session_)
        return; // closing: a screen lock let go on the way out reports here
    PlayerState state;
    state.mode = mode_;
    // The sections the window lists: an opened work's page is none.
    state.sectionCount = sections_->count();
    state.currentSection = currentSection();
    state.playing = session_->isPlaying();
    state.sectionHasAudio = session_->sectionHasVoice();
    const ActionStates enabled = evaluateActions(state);
    actOpen_->setEnabled(enabled.open);
    actNewFile_->setEnabled(enabled.newFile);
    actPlay_->setEnabled(enabled.play);
    // No second toggle while the drawing runs out before a pause.
    actPause_->setEnabled(enabled.pause && session_->state() != PlaybackSession::State::Pausing);
    actStop_->setEnabled(enabled.stop);
    actPrevious_->setEnabled(enabled.previousSection);
    actNext_->setEnabled(enabled.nextSection);
    actFullScreen_->setEnabled(enabled.fullScreen);
    actExport_->setEnabled(enabled.exportImages);
    actLock_->setEnabled(enabled.screenLock);
    actLock_->setText(lock_ && lock_->isLocked()
                          ? QCoreApplication::translate("TPlay2Form", "解锁")
                          : QCoreApplication::translate("TPlay2Form", "锁屏"));
    actExit_->setEnabled(!(lock_ && lock_->isLocked()));
    const bool showSections = mode_ == PlayMode::Courseware;
    sectionsMenu_->menuAction()->setVisible(showSections);
    actPrevious_->setVisible(showSections);
    actNext_->setVisible(showSections);
    sectionPanel_->setVisible(showSections && sectionCount() > 0 && !isFullScreen());
    updateNoteTools();
    updateStartScreen();
}

// The window sees keys before its controls: n and p move between sections
// (with Shift or Caps Lock as well, as the buttons promise N and P), Esc toggles full screen, Space
// and Pause toggle the pause. Keys meant for the section list never reach it.
bool TPlay2Form::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the whole application's events; keys typed in dialogs and other top-level
    // windows pass through here untouched.
    if (!isKey || !widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Commands act on the press alone, so releasing the key does not run them a second time.
    if (event->type() == QEvent::KeyPress && handleKey(key))
        return true;
    // True for the section list swallows the presses that handleKey left over and the releases
    // too, so the list cannot change its selection by keyboard.
    return widget == sections_ || QMainWindow::eventFilter(watched, event);
}

bool TPlay2Form::handleKey(QKeyEvent* event)
{
    // Typing into the text tool's box is text, not commands.
    if (noteTextActive())
        return false;
    if (routeToolKey(event) || handleSeekKey(event))
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const std::optional<PlayerKey> command = playerKeyFor(QKeyCombination(Qt::Key(event->key())));
    if (!command)
        return false;
    switch (*command) {
    case PlayerKey::NextSection:
        if (actNext_->isEnabled())
            nextClicked();
        return true;
    case PlayerKey::PreviousSection:
        if (actPrevious_->isEnabled())
            previousClicked();
        return true;
    case PlayerKey::FullScreen:
        toggleFullScreen();
        return true;
    case PlayerKey::Pause:
        if (actPause_->isEnabled())
            togglePause();
        return true;
    default:
        return false;
    }
}

void TPlay2Form::closeEvent(QCloseEvent* event)
{
    if (lock_ && lock_->refuseClose(event))
        return;
    // Every worker is told to stop before any is waited for.
    closing_.request_stop();
    sectionPreviews().cancel();
    closeLessonPause();
    videoExport_->abandon();
    settings_.setWindowRect(isFullScreen() && savedRect_.isValid() ? savedRect_ : geometry());
    event->accept();
}

void TPlay2Form::requestQuit()
{
    closing_.request_stop();
    session_->thread().terminate();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A screen lock refuses the user's close, not the system's.
            if (!close())
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void TPlay2Form::changeEvent(QEvent* event)
{
    // A refused change ends here and does not reach the base class.
    if (lock_ && lock_->refuseMinimise(event))
        return;
    QMainWindow::changeEvent(event);
}

// Once the device's failure box was seen, later failures only leave this
// note; a section that starts with sound again takes it away.
void TPlay2Form::noteSilentPlaying()
{
    statusBar()->showMessage(
        QCoreApplication::translate("TPlay2Form", "播放设备不可用，课件无声播放。"));
}

QString TPlay2Form::lessonTitle() const
{
    return titlePanel_->text().trimmed();
}

SectionPreviews& TPlay2Form::sectionPreviews()
{
    return previews_->previews();
}

SectionChooser* TPlay2Form::sectionChooser() const
{
    return previews_->chooser();
}

void TPlay2Form::trace(const QString& line) const
{
    if (!env_.trace)
        return;
    std::fprintf(stdout, "lsnPlay: %s\n", line.toUtf8().constData());
    // Flushed line by line, because output to a pipe or file is otherwise held back until the
    // buffer fills.
    std::fflush(stdout);
}

} // namespace lsn::player
