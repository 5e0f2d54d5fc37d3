#pragma once

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/DocumentFiles.h"
#include "core/record/CanvasJournal.h"
#include "core/record/CanvasTools.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace lsn {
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
class EditorDialogs;
class LessonDocument;
class PageCommands;
class PageDialogs;
class PageListPanel;
class RecordingSession;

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
};

// The authoring program's main window: one page of the lesson on the
// recording canvas, the tool bars around it, the record control and the
// status bar. Its collaborators do the work: the recording session (canvas,
// capture, timer) and the document files (open, save).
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

    // Files.
    bool openCourseware(const QString& path);
    void openClicked();
    bool saveCourseware(); // Ctrl+S: the open file, or a name asked for
    bool saveCoursewareAs();
    QString fileName() const { return files_.fileName(); }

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (MainForm.cpp).
    void createSession();
    void createWidgets();
    void createStatusBar();
    void newDocument();
    void showPage();
    QAction* makeAction(const QString& name, const QString& text, std::function<void()> slot);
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

    // The recording journal (MainFormJournal.cpp).
    QString journalFolder() const;
    void createJournal();
    void journalRecordingChanged(bool recording);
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
    std::unique_ptr<AudioCapture> capture_;
    // Hands each voice packet to the canvas, then journals it.
    std::unique_ptr<AudioCapture> journalledCapture_;
    std::unique_ptr<RecordingSession> session_; // ends before the captures
    std::unique_ptr<CanvasJournal> journal_;
    QString restoredJournal_; // the journal a restored recording came from
    DocumentFiles files_;
    CanvasProperty canvasProperty_;

    // Pages.
    std::unique_ptr<LessonDocument> document_;
    std::unique_ptr<PageDialogs> ownPageDialogs_;
    std::unique_ptr<PageCommands> pageCommands_;
    PageListPanel* pageList_ = nullptr;
    QLineEdit* pageIndexBox_ = nullptr;
    QTimer* thumbnailTimer_ = nullptr;
    int nextThumbnail_ = 0;
    // The journals of the pages not on the canvas, by page number.
    std::map<int, std::unique_ptr<CanvasJournal>> pageJournals_;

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
};

} // namespace lsn::authoring
