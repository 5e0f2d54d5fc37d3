#pragma once

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/DocumentFiles.h"
#include "core/record/CanvasJournal.h"
#include "core/record/CanvasObjects.h"
#include "core/record/CanvasTools.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace lsn {
class EditorDialogs;
class AudioCapture;
class BusyIndicator;
class DrawCanvas;
class NoticePopup;
class Prompter;
class TickSource;
class TStreamZLibListV3;
} // namespace lsn

class QLineEdit;
class QTimer;

namespace lsn::authoring {

class CanvasView;
class ColorBox;
class EditHistory;
struct LessonState;
class EmoticonBox;
class PageObjectWindows;
class TShapeBoxExForm;
class TVoiceRecForm;
class PlayerLauncher;
class MediaComponent;
class ObjectsComponent;
class PageSink;
class PublishDialogs;
class LessonDocument;
class PageCommands;
class PageDialogs;
class PageListPanel;
class RecordingSession;
class SlideControlBar;
class SettingsComponent;
class SlideShowControl;
class SlidesComponent;
class TACMUpdateForm;
class PublishComponent;
class CaptureNotices;
struct EditorContext;
struct ConfigValues;
struct ShellParts;
class MenuBarBuilder;
class WindowShell;
struct WatermarkValues;

// What the window is given instead of reaching for the desktop itself, so
// tests run it offscreen with scripted dialogs, a virtual clock and no
// sound device. Null members take the real thing.
struct EditorEnvironment
{
    Prompter* prompter = nullptr;       // null: Qt dialogs over the window
    EditorDialogs* dialogs = nullptr;   // null: Qt file dialogs
    PageDialogs* pageDialogs = nullptr; // null: the page windows
    TickSource* ticks = nullptr;        // null: the system's monotonic clock
    // Null: Qt Multimedia capture from the default input device.
    std::function<std::unique_ptr<AudioCapture>(Prompter&)> makeCapture;
    // Null: whether Qt knows a stylus device.
    std::function<bool()> hasTablet;
    QString version; // the program's version, for the title
    // Where recordings are journalled until saved; empty: the user's state
    // folder.
    QString journalFolder;
    PublishDialogs* publishDialogs = nullptr; // null: Qt dialogs
    // Where a player installed beside the editor is looked for; empty: the
    // editor's own folder.
    QString programFolder;
};

// The authoring program's main window: one page of the lesson on the
// recording canvas, the tool bars around it, the record control and the
// status bar. Its collaborators do the work: the recording session (canvas,
// capture, timer) and the document files (open, save). Feature slices are
// components that bring their own commands and state (PublishComponent,
// SlidesComponent, ObjectsComponent, MediaComponent, SettingsComponent,
// WindowShell, MenuBarBuilder): the window hands each an EditorContext, its
// menus and tool bars, and forwards its public calls to them.
class TmainForm : public QMainWindow
{
    Q_OBJECT

public:
    static QString closeQuestion(); // "退出软件吗？"
    static QString tabletMissingText();

    explicit TmainForm(EditorEnvironment environment = {}, QWidget* parent = nullptr);
    ~TmainForm() override;

    // The command line's file: opened for editing when it exists, else the
    // name the first save writes to.
    void startupOpen(const QString& path);
    // A recording left unsaved by a crash: asks whether to bring it back
    // and, on yes, shows it as a new, unsaved lesson. True when restored.
    bool offerJournalRestore();
    // The program is told to end (a termination signal); any thread. A page
    // being drawn on the window's thread (opened, rebuilt, made into a
    // thumbnail) returns at once, and the window quits as "退出" does as
    // soon as its thread is free.
    void requestQuit();

    // Files.
    bool openCourseware(const QString& path);
    void openClicked();
    bool saveCourseware(); // Ctrl+S: the open file, or a name asked for
    bool saveCoursewareAs();
    QString fileName() const { return files_.fileName(); }

    // Unsaved work (MainFormUnsaved.cpp).
    static QString saveChangesQuestion(); // "课件已修改，是否保存？"
    // Whether the lesson holds work its file does not: pages made, removed,
    // moved or renamed, or a page's records, voice, background or canvas
    // changed since the lesson was opened, saved or made.
    bool isModified();
    // Before the lesson goes (closing, quitting, opening, "新建"): unsaved
    // work is offered to be saved (是), thrown away with its journals (否)
    // or kept (取消). False when the lesson stays.
    bool settleUnsavedWork();

    // Undo and redo of edits made while no recording runs (MainFormUndo.cpp).
    void undo(); // actUndo "撤销", Ctrl+Z
    void redo(); // actRedo "重做", Ctrl+Shift+Z, Ctrl+Y
    EditHistory& history() { return *history_; }

    // Recording.
    void recordOrStop(); // the record control
    void record();
    void stop();
    QString recordCaption() const;

    // Tools.
    void chooseTool(ToolCode code, quint8 subKind = 0);
    void choosePen(PenKind kind);
    void chooseColor(int paletteIndex);
    void choosePenWidth(int pixels);
    void clearScreen();

    RecordingSession& session() { return *session_; }
    DrawCanvas& canvas();
    CanvasView* canvasView() const { return view_; }
    QAction* action(const QString& name) const;
    // The text of status panel `index` (0..6); the image and progress
    // panels give their hint.
    QString statusPanelText(int index) const;
    QString pageTimeText() const;
    AuthoringSettings& settings() { return settings_; }
    // The pages in list order.
    std::vector<std::shared_ptr<TStreamZLibListV3>> pages() const;

    // Pages (MainFormPages.cpp).
    LessonDocument& document() { return *document_; }
    PageCommands& pageCommands() { return *pageCommands_; }
    PageListPanel* pageList() const { return pageList_; }
    QLineEdit* pageIndexBox() const { return pageIndexBox_; }

    // Settings (settings/SettingsComponent) and the shell (shell/).
    void showOptions(bool recordOnly = false); // actConfig "选项", "录制选项"
    void applyOptions(const ConfigValues& values);
    void showWatermark(); // actLogoFile "课件水印"
    void applyWatermarkValues(const WatermarkValues& values);
    void coursewarePause(); // actmCoursewarePause "听课置停"
    // actNew "新建": a new lesson of one empty page, after offering to save
    // unsaved work. False when the teacher kept the open one.
    bool newLesson();
    // A notice "系统消息" with an optional link; at most four stacked.
    void showNotice(const QString& text, const QString& url = {});
    NoticePopup& systemNotices();
    void quitNow(); // "退出": no question
    ShellParts& shell();
    static QString flvNotReadyText();
    // Canvas objects (ObjectsComponent).
    static QString pictureFilter();     // the insert-picture dialogs
    static QString pagePictureFilter(); // "插入小节图片(始终强制显示)"
    static bool isPictureFile(const QString& path);
    // Inserts a picture file as the chosen kind of object; a picture that
    // cannot be inserted is reported and inserts nothing.
    bool insertPictureFile(const QString& path, PictureMode mode);
    // "图像粘贴": the clipboard's picture, picture files or text (the
    // text box opens at `textAt`).
    void pasteFromClipboard(QPoint textAt = QPoint(9, 35));
    // Picture files dropped on the canvas, in their order.
    void dropFiles(const QStringList& paths);
    void deleteSelectedObject();
    // The emoticon tool stamps this picture at every click.
    void chooseEmoticon(const QString& file);
    void stampEmoticon(QPoint at);
    EmoticonBox* emoticonBox() const;
    QMenu* objectMenu() const;
    // Objects over the page: basic shapes, media, attachments, links and
    // the movie (MediaComponent).
    PageObjectWindows* objectWindows() const;
    TShapeBoxExForm* showShapeBox();
    TVoiceRecForm* showVoiceRecorder();
    void insertMediaClicked();
    void insertAttachmentClicked(const QString& filter);
    void insertMovieClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override; // shell/WindowShell
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (MainForm.cpp).
    void createSession();
    void chooseMicrophone(); // the capture opens the microphone the settings name
    void createWidgets();
    void createStatusBar();
    void newDocument();
    void showPage();
    QAction* makeAction(const QString& name, const QString& text, std::function<void()> slot);
    // What the window hands its components.
    EditorContext componentContext();
    bool handleKey(QKeyEvent* event);

    // Tool bars and their rules (MainFormTools.cpp).
    void createActions();
    void createToolBars();
    QToolBar* createPenBar();
    QToolBar* createShapeBar();
    QMenu* lineMenu();
    QMenu* shapeMenu();
    QMenu* fillMenu();
    QMenu* polygonMenu();
    QMenu* widthMenu();
    QMenu* symbolMenu();
    void updateActions();
    void toolChanged();
    void tabletCheck(PenKind kind);
    void takeUpBallpoint();
    void markToolButtons();
    void showTool();
    void textColorClicked();
    void showColorBox();

    // Recording and the status bar (MainFormRecord.cpp).
    void connectSession();
    void updateRecordControl();
    void showIndicator(bool on);
    void showFileName();
    void showPageSize();

    // Canvas objects (ObjectsComponent).
    void createObjects();
    // Pages (MainFormPages.cpp).
    void createPages();
    void createPageMenu();
    void updatePageActions();
    void pageShown();
    // The document's pages become these (an opened or restored lesson).
    void adoptPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages);
    void appendPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages);
    void pageLeaving(int index);
    void pageEntered(int index);
    void startThumbnails();
    void showResourceEditor();
    void nextThumbnail();

    // Files (MainFormFile.cpp).
    bool saveTo(const QString& path);

    // Unsaved work (MainFormUnsaved.cpp).
    void watchEdits();
    void takePageBaseline();
    bool pageEdited() const;
    void checkEdits();
    void setModified(bool modified);
    // The lesson is what its file holds; a save keeps the undo history,
    // an open or a new lesson starts it again.
    void editsSettled(bool keepHistory = false);
    void showTitle();
    // The modified mark from the history's clean state and what it cannot
    // take back.
    void refreshModified();

    // Undo (MainFormUndo.cpp).
    void createHistory();
    LessonState lessonState();
    void restoreLessonState(const LessonState& state);
    void historyRestored();
    void historyRecordingChanged(bool recording);
    void updateUndoActions();

    // The recording journal (MainFormJournal.cpp).
    QString journalFolder() const;
    void createJournal();
    void journalRecordingChanged(bool recording);
    void journalPage();
    void journalSync();
    void journalSaved();

    EditorEnvironment env_;
    AuthoringSettings settings_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<EditorDialogs> ownDialogs_;
    std::unique_ptr<TickSource> ownTicks_;
    Prompter* prompter_ = nullptr;
    EditorDialogs* dialogs_ = nullptr;
    TickSource* ticks_ = nullptr;
    std::unique_ptr<CaptureNotices> captureNotices_; // what the capture says, without blocking
    std::unique_ptr<AudioCapture> capture_;
    // Hands each voice packet to the canvas, then journals it.
    std::unique_ptr<AudioCapture> journalledCapture_;
    std::unique_ptr<RecordingSession> session_; // ends before the captures
    // Stopped when the program is told to end: the drawing on the window's
    // thread returns early.
    std::stop_source closing_;
    std::unique_ptr<CanvasJournal> journal_;
    QString restoredJournal_; // the journal a restored recording came from
    DocumentFiles files_;
    CanvasProperty canvasProperty_;
    // What the file holds of the canvas's page, to tell an edit by.
    struct PageBaseline
    {
        QByteArray events;
        QByteArray audio;
        QByteArray background;
        QSize size;
        int colorIndex = -1;
    };
    PageBaseline baseline_;
    bool modified_ = false;
    QTimer* editTimer_ = nullptr;
    std::unique_ptr<EditHistory> history_;
    // Unsaved work the history cannot take back (a recording, a restored
    // journal): the lesson stays modified until it is saved.
    bool unsavedBeyondHistory_ = false;
    QTimer* pagesCheck_ = nullptr; // page commands compared once they are done

    // Pages.
    std::unique_ptr<LessonDocument> document_;
    std::unique_ptr<PageDialogs> ownPageDialogs_;
    std::unique_ptr<PageCommands> pageCommands_;
    PageListPanel* pageList_ = nullptr;
    QLineEdit* pageIndexBox_ = nullptr;
    QTimer* thumbnailTimer_ = nullptr;
    QTimer* currentThumbnailTimer_ = nullptr; // the page on the canvas, after a change
    int nextThumbnail_ = 0;
    bool thumbnailsHeld_ = false; // waiting for the busy work's end
    // The journals of the pages not on the canvas, by page number.
    std::map<int, std::unique_ptr<CanvasJournal>> pageJournals_;
    // Every journal made for a page of this lesson, until its save.
    std::set<QString> lessonJournals_;

    // Widgets.
    CanvasView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QToolButton* recordButton_ = nullptr;
    QAction* recordItem_ = nullptr;
    QLabel* pageTime_ = nullptr;
    std::vector<QWidget*> statusPanels_;
    ColorBox* colorBox_ = nullptr;
    ColorBox* textColorBox_ = nullptr;
    NoticePopup* notices_ = nullptr;
    BusyIndicator* busy_ = nullptr;
    std::map<QString, QAction*> actions_;
    std::vector<QAction*> drawingActions_;
    struct ToolButton
    {
        QAction* action;
        ToolCode code;
        int subKind; // -1: any
        int penKind; // -1: any
    };
    std::vector<ToolButton> toolButtons_;

    // Objects over the page (MediaComponent).
    void createMediaObjects();
    std::unique_ptr<MediaComponent> media_;

    // Page dubbing (MainFormDubbing.cpp).
public:
    // "小节配音": the dubbing window on the current page, after its rules.
    void dubCurrentPage();
    // Called with the dubbing window once it runs (tests drive it here).
    std::function<void(TACMUpdateForm&)> onDubbingShown;

private:
    struct DubbingPage
    {
        std::shared_ptr<TStreamZLibListV3> page;
        int index = 0;     // its place in the courseware
        int timeIndex = 0; // its canvas's time index: the recorded seconds
    };
    void createDubbingActions();
    DubbingPage dubbingPage() const;

    // Handing the lesson on (PublishComponent).
public:
    void editDocumentProperties(); // 课件属性: the document password
    bool compilePlatformCopy();    // 编译
    void batchConvert();           // Lumo平台课件批量转换
    bool compileExe();             // 另存为可执行课件...
    bool playCourseware();         // 播放
    bool handToPlayer(const QString& text);
    // Keeps the document password sealed in the settings (Password), as
    // after the properties dialog; for the open that adopts a typed one.
    void rememberDocumentPassword();
    PlayerLauncher& playerLauncher();
    // Status panel 6, for BusyWork around open, save and batch work.
    QProgressBar* progressPanel() const;
    BusyIndicator* busyIndicator() const { return busy_; }

private:
    void createPublishActions();
    std::unique_ptr<PublishComponent> publish_;
    // Slide-show pages and document import (slides/SlidesComponent).
public:
    SlideShowControl& slideShow();
    SlideControlBar* slideBar() const;
    // "新建PowerPoint小节": the presentation at `path`, or one chosen.
    bool newSlidePage(QString path = {});
    void importDocument(); // "导入文档"
    // Where new pages go: the page list once there is one, else this
    // one-page window itself. The sink must outlive the window.
    PageSink& pageSink();
    void setPageSink(PageSink* sink);
    // The part of the page the drawing area shows, in page pixels.
    QRect visiblePageArea() const;

private:
    void createSlideShow();
    std::unique_ptr<SlidesComponent> slides_;
    // Settings and the shell.
    void createSettings();
    std::unique_ptr<SettingsComponent> settingsPart_;
    void createShell(); // shell/WindowShell
    void createMenus(); // shell/MenuBarBuilder
    void updateMenus();
    std::unique_ptr<WindowShell> shell_;
    std::unique_ptr<MenuBarBuilder> menus_;
    std::unique_ptr<ObjectsComponent> objects_;
};

} // namespace lsn::authoring
