#include "apps/authoring/MainForm.h"

#include "apps/authoring/CaptureNotices.h"
#include "apps/authoring/EditHistory.h"
#include "apps/authoring/EditorContext.h"
#include "apps/authoring/EditorKeys.h"
#include "apps/authoring/MediaComponent.h"
#include "apps/authoring/ObjectsComponent.h"
#include "apps/authoring/PublishComponent.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/pages/PageDialogs.h"
#include "apps/authoring/pages/PageListPanel.h"
#include "apps/authoring/settings/SettingsComponent.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/shell/MenuBarBuilder.h"
#include "apps/authoring/shell/ShellParts.h"
#include "apps/authoring/shell/WindowShell.h"
#include "apps/authoring/shell/ZoomCommands.h"
#include "apps/authoring/slides/PageSink.h"
#include "apps/authoring/slides/SlideShowControl.h"
#include "apps/authoring/slides/SlidesComponent.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/ColorBox.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/TickSource.h"
#include "media/audio/QtAudioCapture.h"
#include "ui/BusyIndicator.h"
#include "ui/EditorDialogs.h"
#include "ui/NoticePopup.h"
#include "ui/QtPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

namespace lsn::authoring {

QString TmainForm::closeQuestion()
{
    return QCoreApplication::translate("MainForm", "退出软件吗？");
}

TmainForm::TmainForm(EditorEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)),
      ownPrompter_(env_.prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      prompter_(env_.prompter ? env_.prompter : ownPrompter_.get()), files_(*prompter_)
{
    setObjectName(QStringLiteral("TmainForm"));
    setWindowTitle(authoring::windowTitle(env_.version));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    if (!env_.dialogs)
        ownDialogs_ = std::make_unique<QtEditorDialogs>(this, QStringLiteral("lsn"));
    dialogs_ = env_.dialogs ? env_.dialogs : ownDialogs_.get();
    // Every notice of the window (a missing tablet, a copied area, the
    // pictures' notices) is a "系统消息".
    notices_ = new NoticePopup(QCoreApplication::translate("MainForm", "系统消息"), this);
    busy_ = new BusyIndicator(this);
    SettingsComponent::checkSettingsFile(settings_.store(), *prompter_);
    // The password of a courseware opened last time is not this session's.
    settings_.clearPassword();

    createSession();
    createWidgets();
    createSlideShow();
    createActions();
    createPublishActions();
    createToolBars();
    createMediaObjects();
    createStatusBar();
    createObjects();
    connectSession();
    createPages();
    createHistory();
    createSettings();
    createShell();
    // Pictures dropped anywhere on the window go where those dropped on the
    // canvas go.
    shell_->parts().insertPicture = [this](const QString& path) { dropFiles({path}); };
    createMenus();
    menus_->restoreBars();
    watchEdits();
    newDocument();
    if (settings_.store().flag(QStringLiteral("pColorDisplayTrue"), false))
        QTimer::singleShot(0, this, [this] { showColorBox(); });
    // Key preview: the window sees keys before the control that has the focus.
    qApp->installEventFilter(this);
}

// Members are destroyed before the QMainWindow base deletes its child widgets. A child that refers
// to an object held by a member therefore has to be deleted here by hand.
TmainForm::~TmainForm()
{
    // Deleting widgets can send events, and with the filter still installed they would reach
    // handlers of a half-dismantled window.
    qApp->removeEventFilter(this);
    // The canvas view goes before the canvas it shows, the page list before
    // the document.
    delete takeCentralWidget();
    delete pageList_;
}

void TmainForm::createSession()
{
    if (!env_.ticks)
        ownTicks_ = systemTickSource();
    ticks_ = env_.ticks ? env_.ticks : ownTicks_.get();
    captureNotices_ = std::make_unique<CaptureNotices>(*prompter_, this);
    if (env_.makeCapture)
        capture_ = env_.makeCapture(*captureNotices_);
    else
        capture_ = std::make_unique<QtAudioCapture>(*captureNotices_);
    createJournal();
    session_ = std::make_unique<RecordingSession>(*ticks_, journalledCapture_.get());
    session_->afterSecond = [this] { journalSync(); };
    session_->canvas().setStopToken(closing_.get_token());
    ToolState& tools = session_->canvas().tools();
    tools.penWidth = static_cast<quint8>(settings_.penSize());
    tools.colorIndex = static_cast<quint8>(settings_.colorType());
    tools.polygonSides = settings_.polygonSides();
    tools.brushStyle = static_cast<quint8>(settings_.shapeBrushStyle());
    tools.toolCode = ToolCode::DefaultMouse;
    if (settings_.gridShown())
        session_->canvas().setPageGrid(settings_.gridCell());
}

void TmainForm::createWidgets()
{
    view_ = new CanvasView(session_->canvas());
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("DockPanel"));
    // The scroll area takes ownership of the view, so deleting the central widget deletes both.
    scroll_->setWidget(view_);
    scroll_->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll_);
    connect(view_, &CanvasView::toolMayHaveChanged, this, &TmainForm::toolChanged);
    connect(view_, &CanvasView::textColorRequested, this, &TmainForm::textColorClicked);
    view_->setCursorStyle(settings_.cursorStyle());
}

void TmainForm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("mainStatusBar"));
    auto label = [this, bar](const QString& text, int width) {
        auto* panel = new QLabel(text, this);
        panel->setFixedWidth(width);
        bar->addWidget(panel);
        statusPanels_.push_back(panel);
        return panel;
    };
    label(RecordingSession::readyStatusText(), 150);
    label(QString(), 30)->setToolTip(QCoreApplication::translate("MainForm", "录制指示"));
    label(QCoreApplication::translate("MainForm", "时间：00:00:00"), 160);
    label(QString(), 160); // the page size, set with the page
    label(QCoreApplication::translate("MainForm", "坐标："), 120);
    auto* progress = new QProgressBar(this);
    progress->setMaximum(2047);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    bar->addWidget(progress);
    statusPanels_.push_back(progress);
    // The file name panel is narrow and takes what room is left.
    auto* file = new QLabel(this);
    file->setMinimumWidth(50);
    bar->addWidget(file, 1);
    statusPanels_.push_back(file);
}

// A new courseware: one empty page of the default size and colour.
void TmainForm::newDocument()
{
    // The page numbers start again: no journal of the lesson before may be
    // taken for a new page's.
    pageJournals_.clear();
    lessonJournals_.clear();
    canvasProperty_.size = settings_.pageSize();
    canvasProperty_.colorIndex = settings_.pageColorIndex();
    if (PageObjectWindows* objects = objectWindows())
        objects->reset();
    files_.reset();
    pageCommands_->resetDocument();
    session_->setTotalTimeMs(0);
    showPage();
    editsSettled();
}

void TmainForm::showPage()
{
    slideShow().pageChanged();
    view_->refresh();
    // The scroll area does not resize its widget by default, so the view has to take its new size
    // itself when the page size changes.
    view_->adjustSize();
    showPageSize();
    showFileName();
    updateActions();
    updateRecordControl();
}

DrawCanvas& TmainForm::canvas()
{
    return session_->canvas();
}

QAction* TmainForm::makeAction(const QString& name, const QString& text, std::function<void()> slot)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // Every command is compared before and after it runs, so that what it
    // changes is one step of the undo history, not merged with an edit
    // made just before it.
    connect(action, &QAction::triggered, this, [this, slot = std::move(slot)] {
        if (pagesCheck_)
            checkEdits();
        slot();
        if (pagesCheck_)
            pagesCheck_->start();
    });
    actions_[name] = action;
    addAction(action);
    return action;
}

EditorContext TmainForm::componentContext()
{
    EditorContext context;
    context.window = this;
    context.prompter = prompter_;
    context.dialogs = dialogs_;
    context.settings = &settings_;
    context.session = session_.get();
    context.view = view_;
    context.addCommand = [this](const QString& name, const QString& text,
                                std::function<void()> slot) {
        return makeAction(name, text, std::move(slot));
    };
    context.command = [this](const QString& name) { return action(name); };
    context.commandsChanged = [this] { updateActions(); };
    return context;
}

void TmainForm::createPublishActions()
{
    PublishComponent::Window window;
    window.files = &files_;
    window.document = [this]() -> LessonDocument& { return *document_; };
    window.pageCommands = [this]() -> PageCommands& { return *pageCommands_; };
    window.canvasProperty = &canvasProperty_;
    window.busy = busy_;
    window.progressPanel = [this] { return progressPanel(); };
    window.save = [this] { return saveCourseware(); };
    window.open = [this] { openClicked(); };
    window.saveDocumentTo = [this](const QString& path) { return saveTo(path); };
    window.dialogs = env_.publishDialogs;
    window.programFolder = env_.programFolder;
    publish_ = std::make_unique<PublishComponent>(componentContext(), std::move(window), this);
    publish_->createActions();
}

void TmainForm::createMediaObjects()
{
    MediaComponent::Window window;
    window.chooseTool = [this](ToolCode code, quint8 subKind) { chooseTool(code, subKind); };
    window.pages = [this] { return pages(); };
    window.makeCapture = env_.makeCapture;
    window.pageColorIndex = [this] { return canvasProperty_.colorIndex; };
    window.busy = busy_;
    window.drawingActions = &drawingActions_;
    media_ = std::make_unique<MediaComponent>(componentContext(), std::move(window), this);
    media_->create();
}

PageObjectWindows* TmainForm::objectWindows() const
{
    return media_ ? media_->objectWindows() : nullptr;
}

TShapeBoxExForm* TmainForm::showShapeBox()
{
    return media_->showShapeBox();
}

TVoiceRecForm* TmainForm::showVoiceRecorder()
{
    return media_->showVoiceRecorder();
}

void TmainForm::insertMediaClicked()
{
    media_->insertMediaClicked();
}

void TmainForm::insertAttachmentClicked(const QString& filter)
{
    media_->insertAttachmentClicked(filter);
}

void TmainForm::insertMovieClicked()
{
    media_->insertMovieClicked();
}

void TmainForm::createObjects()
{
    ObjectsComponent::Window window;
    window.chooseTool = [this](ToolCode code) { chooseTool(code); };
    window.notices = notices_;
    objects_ = std::make_unique<ObjectsComponent>(componentContext(), std::move(window), this);
    objects_->createActions();
    objects_->addTo(menuBar());
    addToolBar(Qt::BottomToolBarArea, objects_->createToolBar(this));
}

QString TmainForm::pictureFilter()
{
    return ObjectsComponent::pictureFilter();
}

QString TmainForm::pagePictureFilter()
{
    return ObjectsComponent::pagePictureFilter();
}

bool TmainForm::isPictureFile(const QString& path)
{
    return ObjectsComponent::isPictureFile(path);
}

bool TmainForm::insertPictureFile(const QString& path, PictureMode mode)
{
    return objects_->insertPictureFile(path, mode);
}

void TmainForm::pasteFromClipboard(QPoint textAt)
{
    objects_->pasteFromClipboard(textAt);
}

void TmainForm::dropFiles(const QStringList& paths)
{
    objects_->dropFiles(paths);
}

void TmainForm::deleteSelectedObject()
{
    objects_->deleteSelectedObject();
}

void TmainForm::chooseEmoticon(const QString& file)
{
    objects_->chooseEmoticon(file);
}

void TmainForm::stampEmoticon(QPoint at)
{
    objects_->stampEmoticon(at);
}

EmoticonBox* TmainForm::emoticonBox() const
{
    return objects_->emoticonBox();
}

QMenu* TmainForm::objectMenu() const
{
    return objects_->objectMenu();
}

void TmainForm::createShell()
{
    WindowShell::Window window;
    window.scroll = scroll_;
    window.recordOrStop = [this] { recordOrStop(); };
    window.record = [this] { record(); };
    window.stop = [this] { stop(); };
    window.save = [this] { return saveCourseware(); };
    window.newDocument = [this] { newDocument(); };
    window.settleUnsaved = [this] { return settleUnsavedWork(); };
    window.notices = notices_;
    shell_ = std::make_unique<WindowShell>(componentContext(), std::move(window), this);
    shell_->create();
    (new ZoomCommands(componentContext(), this))->createActions();
}

void TmainForm::createMenus()
{
    MenuBarBuilder::Window window;
    window.shell = &shell_->parts();
    window.recordItem = recordItem_;
    window.newLesson = [this] { return newLesson(); };
    window.saveAs = [this] { return saveCoursewareAs(); };
    window.coursewarePause = [this] { coursewarePause(); };
    window.quitNow = [this] { quitNow(); };
    window.version = env_.version;
    menus_ = std::make_unique<MenuBarBuilder>(componentContext(), std::move(window), this);
    menus_->build();
}

void TmainForm::updateMenus()
{
    if (menus_)
        menus_->updateMenus();
}

ShellParts& TmainForm::shell()
{
    return shell_->parts();
}

QString TmainForm::flvNotReadyText()
{
    return WindowShell::flvNotReadyText();
}

void TmainForm::dragEnterEvent(QDragEnterEvent* event)
{
    shell_->dragEnter(event);
}

void TmainForm::dropEvent(QDropEvent* event)
{
    shell_->drop(event);
}

NoticePopup& TmainForm::systemNotices()
{
    return shell_->systemNotices();
}

void TmainForm::showNotice(const QString& text, const QString& url)
{
    shell_->showNotice(text, url);
}

void TmainForm::coursewarePause()
{
    shell_->coursewarePause();
}

bool TmainForm::newLesson()
{
    return shell_->newLesson();
}

void TmainForm::quitNow()
{
    shell_->quitNow();
}

void TmainForm::createSettings()
{
    SettingsComponent::Window window;
    window.optionsApplied = [this] {
        updateRecordControl();
        updateMenus();
    };
    settingsPart_ =
        std::make_unique<SettingsComponent>(componentContext(), std::move(window), this);
    settingsPart_->createActions();
}

void TmainForm::showOptions(bool recordOnly)
{
    settingsPart_->showOptions(recordOnly);
}

void TmainForm::applyOptions(const ConfigValues& values)
{
    settingsPart_->applyOptions(values);
}

void TmainForm::showWatermark()
{
    settingsPart_->showWatermark();
}

void TmainForm::applyWatermarkValues(const WatermarkValues& values)
{
    settingsPart_->applyWatermarkValues(values);
}

void TmainForm::createSlideShow()
{
    SlidesComponent::Window window;
    window.scroll = scroll_;
    window.document = [this]() -> LessonDocument& { return *document_; };
    window.pageCommands = [this]() -> PageCommands& { return *pageCommands_; };
    window.newDocument = [this] { newDocument(); };
    window.pageSizeChanged = [this] { showPageSize(); };
    slides_ = std::make_unique<SlidesComponent>(componentContext(), std::move(window), this);
    slides_->createActions();
}

SlideShowControl& TmainForm::slideShow()
{
    return slides_->slideShow();
}

SlideControlBar* TmainForm::slideBar() const
{
    return slides_->slideBar();
}

bool TmainForm::newSlidePage(QString path)
{
    return slides_->newSlidePage(std::move(path));
}

void TmainForm::importDocument()
{
    slides_->importDocument();
}

PageSink& TmainForm::pageSink()
{
    return slides_->pageSink();
}

void TmainForm::setPageSink(PageSink* sink)
{
    slides_->setPageSink(sink);
}

QRect TmainForm::visiblePageArea() const
{
    return slides_->visiblePageArea();
}

void TmainForm::editDocumentProperties()
{
    publish_->editDocumentProperties();
}

void TmainForm::rememberDocumentPassword()
{
    publish_->rememberDocumentPassword();
}

bool TmainForm::compilePlatformCopy()
{
    return publish_->compilePlatformCopy();
}

void TmainForm::batchConvert()
{
    publish_->batchConvert();
}

bool TmainForm::compileExe()
{
    return publish_->compileExe();
}

bool TmainForm::playCourseware()
{
    return publish_->playCourseware();
}

bool TmainForm::handToPlayer(const QString& text)
{
    return publish_->handToPlayer(text);
}

PlayerLauncher& TmainForm::playerLauncher()
{
    return publish_->playerLauncher();
}

QProgressBar* TmainForm::progressPanel() const
{
    return statusPanels_.size() > 5 ? qobject_cast<QProgressBar*>(statusPanels_[5]) : nullptr;
}

// Gives null for an unknown name. handleKey() uses the result unchecked, so the actions it names
// must exist before the filter is installed.
QAction* TmainForm::action(const QString& name) const
{
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

QString TmainForm::statusPanelText(int index) const
{
    if (index < 0 || index >= static_cast<int>(statusPanels_.size()))
        return {};
    if (const auto* label = qobject_cast<const QLabel*>(statusPanels_[size_t(index)]))
        return label->text();
    return statusPanels_[size_t(index)]->toolTip();
}

bool TmainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    if (shell_ && shell_->wheel(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// The window's keys: "1" ballpoint, "2" eraser, "3" select, "5" area
// eraser, "6" laser pointer, "r" record and "s" stop. While the text box is open every key
// is the teacher's text; the tool keys also give way to any other text
// field, so that typing a digit never changes the tool. The page-number
// box takes only digits, so there "r" and "s" still record and stop; in
// any other text field they are text.
bool TmainForm::handleKey(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (view_->textBoxVisible())
        return false;
    QWidget* focus = QApplication::focusWidget();
    const bool recordKey = event->key() == Qt::Key_R || event->key() == Qt::Key_S;
    const bool pageNumberBox = pageIndexBox_ && focus == pageIndexBox_;
    if ((qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) &&
        !(recordKey && pageNumberBox))
        return false;
    if (slides_->handleKey(event))
        return true;
    const auto trigger = [this](const char* name) {
        action(QLatin1String(name))->trigger();
        return true;
    };
    switch (editorKeyFor(QKeyCombination(Qt::Key(event->key()))).value_or(EditorKey::NextStep)) {
    case EditorKey::Ballpoint:
        return trigger("actsbLine");
    case EditorKey::Eraser:
        return trigger("actsbEraser");
    case EditorKey::SelectObject:
        return trigger("actsbDesign");
    case EditorKey::DeleteObject:
        if (!canvas().selectedObject())
            return false;
        deleteSelectedObject();
        return true;
    case EditorKey::InsertMenu:
        return trigger("actInsertMenu");
    case EditorKey::AreaEraser:
        return trigger("actsbEraserRect");
    case EditorKey::LaserPointer:
        return trigger("actLaserPointer");
    case EditorKey::Record:
        if (!session_->isRecording())
            recordOrStop();
        return true;
    case EditorKey::Stop:
        if (session_->isRecording())
            recordOrStop();
        return true;
    default:
        return false;
    }
}

void TmainForm::requestQuit()
{
    closing_.request_stop();
    QMetaObject::invokeMethod(
        this,
        [this] {
            quitNow();
            if (isVisible())
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void TmainForm::closeEvent(QCloseEvent* event)
{
    // Unsaved work is offered to be saved, whichever way the window goes;
    // with nothing unsaved "退出" ends the program without the question.
    const bool unsaved = isModified();
    if ((unsaved && !settleUnsavedWork()) ||
        (!unsaved && !shell_->parts().quitting && !prompter_->askYesNo(closeQuestion()))) {
        shell_->parts().quitting = false;
        if (shell_->parts().tray)
            shell_->parts().tray->show();
        event->ignore();
        return;
    }
    if (shell_->parts().tray)
        shell_->parts().tray->hide();
    // What is still being drawn of an opened page is not drawn any more.
    closing_.request_stop();
    settings_.clearPassword();
    session_->stop();
    // What the file holds needs no journal (a recording started and
    // stopped without a record has one): none is left to offer next time.
    if (!isModified())
        journalSaved();
    // Where the colour box stood, for the next start; "-1" when it was shut.
    const bool boxOpen = colorBox_ && colorBox_->isVisible();
    settings_.store().setValue(QStringLiteral("CBF_t"),
                               boxOpen ? QString::number(colorBox_->y()) : QStringLiteral("-1"));
    settings_.store().setValue(QStringLiteral("CBF_l"),
                               boxOpen ? QString::number(colorBox_->x()) : QStringLiteral("-1"));
    if (colorBox_)
        colorBox_->close();
    event->accept();
}

} // namespace lsn::authoring
