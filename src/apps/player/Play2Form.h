#pragma once

#include "apps/player/ActionRules.h"
#include "apps/player/FileChooser.h"
#include "apps/player/PasswordMemory.h"
#include "apps/player/PlayerSettings.h"
#include "apps/player/SoundDeviceMessages.h"
#include "apps/player/components/PlayerHost.h"
#include "core/audio/AudioOutput.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/jobs/BackgroundJob.h"
#include "core/playback/PlaybackSession.h"
#include "net/http/HttpTransport.h"
#include "net/lesson/WebLessonDownload.h"
#include "ui/BusyIndicator.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <stop_token>

class QAction;
class QActionGroup;
class QLabel;
class QProgressBar;
class QMenu;
class QScrollArea;
class QSlider;
class QToolButton;

namespace lsn {
struct ArtworkHeader;
class CommandChannel;
class LessonPauseDialog;
class LockPasswords;
class SectionChooser;
class NoticePopup;
class PageObjectLayer;
class PageView;
class ScreenLock;
class SectionListWidget;
} // namespace lsn

namespace lsn::player {
class SectionPreviews;
class SpeedControl;
class PreviewsComponent;
class VideoExportComponent;
class NotesComponent;
class NoteCanvas;
class NoteToolBar;
class PlayerNotes;
class RecentFiles;
class StartScreen;
} // namespace lsn::player

namespace lsn::player {

struct Command;

// What the window is given instead of reaching for the desktop itself, so
// tests run it offscreen with scripted dialogs, a silent voice and a
// private command channel. Null members take the real thing.
struct PlayerEnvironment
{
    Prompter* prompter = nullptr; // null: Qt dialogs over the window
    FileChooser* files = nullptr; // null: Qt file dialogs
    std::function<std::unique_ptr<AudioOutput>(Prompter&)> makeOutput;
    std::function<std::unique_ptr<PlaybackClock>()> makeClock;
    QString programPath;           // the player's program file (embedded courseware)
    bool listenForCommands = true; // serve the command channel
    bool trace = false;            // one line per clock tick on standard output
    // Lessons from the web: null takes an HttpClient with the build's
    // settings.
    net::HttpTransport* transport = nullptr;
    net::WebLessonTimeouts webTimeouts;
};

// The player's main window: the section list, the page at 1:1, the play
// controls and the commands of the menus. It shows one playback session and
// forwards its commands there; the session's thread reaches the window only
// through the session's bridge. Features that bring their own actions, menu
// entries and state are components (components/), which see the window
// through PlayerHost; the window creates and wires them.
class TPlay2Form : public QMainWindow, private PlayerHost
{
    Q_OBJECT

public:
    // The name the running player answers to (its command channel, which
    // the editor also uses) and writes as a PDF's creator: never translated.
    static QString applicationTitle();
    // The same name as the window and its dialogs show it.
    static QString displayTitle();

    explicit TPlay2Form(PlayerEnvironment environment = {}, QWidget* parent = nullptr);
    ~TPlay2Form() override;

    // The start-up open with the first command-line argument; a file goes by
    // its kind as from the open dialog.
    void startupOpen(const QString& argument);
    // Dispatches a local file by its extension (open dialog, dropped files).
    void openLocalFile(const QString& path);
    // The local open of a courseware (any extension).
    void openCourseware(const QString& path);
    void openPicture(const QString& path);
    // Files dropped on the window; true when one was opened.
    bool openDroppedFiles(const QList<QUrl>& urls);
    // A command string from another window or program.
    void runChannelCommand(const QString& text);
    // The program is told to end (a termination signal); any thread. What
    // draws on the window's thread returns at once, the playback thread
    // stops, and the window closes as soon as its thread is free, a screen
    // lock or not.
    void requestQuit();

    // Sections.
    void selectSection(int index) override;
    void seekTo(int second);
    int currentSection() const override { return session_->currentSection(); }
    int sectionCount() const override { return session_->sectionCount(); }
    int fileVersion() const { return session_->fileVersion(); }
    PlayMode playMode() const override { return mode_; }
    bool isPlaying() const { return session_->isPlaying(); }
    QString elapsedText() const;
    QString totalText() const;
    QString pauseCaption() const;
    QImage shownPage() const;

    // A notice that does not stop the work, in the stacked notice pop-up.
    void showNotice(const QString& text) override;

    // Snapshot and export.
    void saveSnapshot();
    void exportAllSections();

    TDrawThread& playbackThread() { return session_->thread(); }
    PlaybackSession& session() override { return *session_; }

    // Student notes (Play2FormNotes.cpp).
    PlayerNotes& notes();
    NoteToolBar& noteTools();
    NoteCanvas& noteCanvas();
    // "保存笔记": the notes list to a notes file chosen by the user.
    void saveNotes();
    // A notes file laid over the open courseware.
    void openNotes(const QString& path);
    // "新建文件": the new-work dialog, then its blank page in artwork mode.
    void newArtwork();
    // An artwork file (.lsnf) opened in artwork mode.
    void openArtwork(const QString& path);
    // "保存原创": the work to an artwork file chosen by the user.
    void saveArtwork();
    PlayerSettings& settings() override { return settings_; }
    // "图像文字粘贴" (and Ctrl+V): the clipboard's picture or copied picture
    // files as pictures over the page, or its text through the text tool.
    void paste();

signals:
    // The section at `index` played to its end (and the window moves on
    // unless it was the last).
    void sectionFinished(int index);
    // A key of the note tools (1 to 8, e, c, Ctrl+V), pressed anywhere in
    // the window; kept from the controls for the note tools to take.
    void toolKeyPressed(QKeyCombination key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (Play2Form.cpp).
    void createPlayback();
    void createWidgets();
    void createActions();
    void createMenus();
    QAction* makeAction(const QString& name, const QString& text, std::function<void()> slot);
    void restoreWindowRect();
    void listenForCommands();
    bool handleKey(QKeyEvent* event);
    void updateActions();
    void trace(const QString& line) const override;
    void noteSilentPlaying();
    // What the components see of the window (PlayerHost).
    QMainWindow& mainWindow() override { return *this; }
    Prompter& prompter() override { return *prompter_; }
    FileChooser& files() override { return *files_; }
    QString lessonTitle() const override;
    QString lessonPath() const override { return lessonPath_; }
    const TOnlineNotesV2* sectionNotes(int index) override;
    bool tracing() const override { return env_.trace; }

    // Opening (Play2FormOpen.cpp).
    void openDialog();
    void runCommand(const Command& command);
    void notYetAvailable(const QString& feature);
    void showCourseware(std::unique_ptr<TStreamZLibListV3ListV3> courseware, int fileVersion,
                        const QString& title);
    void clearCourseware();
    void fillSections();

    // Playback (Play2FormPlayback.cpp).
    void connectSession();
    // Stops what plays and starts section `index` from its beginning, listed
    // or not (an opened work's page is not).
    void showSection(int index);
    void sectionLoaded(int index);
    void aboutToStart(int index);
    void started(int index, int second);
    void stateChanged(PlaybackSession::State state);
    void togglePause();
    void playClicked();
    void stopClicked();
    void previousClicked();
    void nextClicked();
    void sliderReleased();
    void clockTick();
    void pageChanged();
    void refreshPage();
    void drawingAt(QPoint point);
    void toggleFullScreen();
    void autoScrollToggled(bool on);

    // Page objects, lesson pause and the locked screen (Play2FormObjects.cpp).
    void connectBridge();
    void showLessonPause(const QString& message, std::function<void()> dismissed);
    void closeLessonPause();
    void showSlideNotice(bool show);
    void lockClicked();
    void aboutClicked();
    void exitClicked();

    PlayerEnvironment env_;
    PlayerSettings settings_;
    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<FileChooser> ownFiles_;
    Prompter* prompter_ = nullptr;
    FileChooser* files_ = nullptr;
    std::unique_ptr<PasswordMemory> passwordPrompter_;
    std::unique_ptr<SoundDeviceMessages> soundMessages_;

    // A lesson from the web: the transport it goes through and its
    // download, which holds the bytes the session's pages are read from,
    // so both end after the session.
    std::unique_ptr<net::HttpTransport> ownTransport_;
    std::unique_ptr<net::WebLessonDownload> web_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<PlaybackSession> session_; // ends before the output
    // Stopped once the window goes: the exports and notes drawn on workers
    // end in the middle of a page.
    std::stop_source closing_;

    // Widgets.
    SectionListWidget* sections_ = nullptr;
    QWidget* sectionPanel_ = nullptr;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* titlePanel_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* slideNotice_ = nullptr;
    QToolButton* leaveFullScreen_ = nullptr;
    QMenu* sectionsMenu_ = nullptr;
    QActionGroup* sectionItems_ = nullptr;
    PageObjectLayer* objects_ = nullptr;
    std::unique_ptr<ScreenLock> lock_;
    std::unique_ptr<LockPasswords> lockPasswords_;
    QPointer<LessonPauseDialog> pauseDialog_;
    CommandChannel* channel_ = nullptr;

    // Actions.
    QAction* actOpen_ = nullptr;
    QAction* actNewFile_ = nullptr;
    QAction* actPlay_ = nullptr;
    QAction* actPause_ = nullptr;
    QAction* actStop_ = nullptr;
    QAction* actPrevious_ = nullptr;
    QAction* actNext_ = nullptr;
    QAction* actFullScreen_ = nullptr;
    QAction* actExport_ = nullptr;
    QAction* actLock_ = nullptr;
    QAction* actSnapshot_ = nullptr;
    QAction* actAutoScroll_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actAbout_ = nullptr;

    // The shell's state; what plays is the session's.
    PlayMode mode_ = PlayMode::Courseware;
    bool pageDirty_ = false; // the view shows an older page than the surface
    QString sessionFlag_ = QStringLiteral("0");
    QString lessonPath_; // the lesson file shown, for the exports' proposals
    qint64 totalSeconds_ = 0;
    QDateTime openedAt_;
    const QDateTime startedAt_ = QDateTime::currentDateTime();
    QRect savedRect_; // before full screen
    QTimer clock_;    // the 500 ms clock: slider, elapsed time, actions
    QTimer refresh_;  // the page view's next repaint, once something was drawn
    QElapsedTimer lastRefresh_;

    // The shell around the page: busy indicator, canvas-size panel, notices,
    // help links, the note tools' keys (Play2FormShell.cpp).
    void createShell(QMenu* help);
    void showCanvasSize(QSize size, bool timed);
    bool routeToolKey(QKeyEvent* event);
    BusyIndicator* busy_ = nullptr;
    NoticePopup* notices_ = nullptr;
    QLabel* canvasSize_ = nullptr;

    // Student notes: the notes component wired to the page and the menus,
    // and artwork mode (Play2FormNotes.cpp).
    void createNotes(QMenu* file);
    void updateNoteTools();
    void traceNotesGeometry();
    // A new work lists its one section ("答疑"); an opened one lists none,
    // though its page is still the section the note tools write to.
    void startArtwork(const ArtworkHeader& header, const QImage& picture, bool listSection);
    bool noteTextActive() const;
    NotesComponent* notes_ = nullptr;

public:
    // Keys and slider seeking, recent files and the start screen
    // (Play2FormKeys.cpp).
    // Left/Right: 5 s back or on; Home/End: the section's start or its last
    // second. Playing, the section plays on from there; paused or stopped,
    // only the position moves and the next play starts there.
    static constexpr int kSeekStepSeconds = 5;
    void seekBy(int seconds);
    void seekToSectionEdge(bool end);
    // "关闭": the lesson goes and the start screen comes back.
    void closeLesson();
    RecentFiles& recentFiles() { return *recent_; }
    StartScreen* startScreen() const { return startScreen_; }

private:
    void createKeys(QMenu* file);
    bool handleSeekKey(QKeyEvent* event);
    void seekKeyTo(int second);
    void sectionLengthChanged(int seconds);
    void fillRecentMenu();
    void rememberLesson(const QString& path);
    void updateStartScreen();
    std::unique_ptr<RecentFiles> recent_;
    StartScreen* startScreen_ = nullptr;
    QLabel* sectionLength_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* actClose_ = nullptr;

    // PDF export and the picture export's format (Play2FormPdf.cpp).
public:
    // "导出PDF...": every section drawn complete as a page of a PDF file.
    void exportPdf();
    // The format "课件另存为图像..." writes: "png" (the default) or "bmp".
    QByteArray exportImageFormat();
    void setExportImageFormat(const QByteArray& format);

    // A PDF or picture export is being drawn on its worker.
    bool exporting() const { return exportJob_ != nullptr; }

private:
    void createExportMenu(QMenu* file);
    // Every section as the worker of an export reads it: copies of their
    // packed data, so that playing on meanwhile touches nothing it reads.
    std::vector<SectionCopy> sectionCopies();
    // Runs an export's drawing on a worker (one export at a time);
    // `finished` shows its end on this thread. Closing the window stops it.
    void runExport(std::function<void(JobControl&)> work, std::function<void()> finished);
    QAction* actExportPdf_ = nullptr;
    QActionGroup* imageFormatItems_ = nullptr;
    BackgroundJob* exportJob_ = nullptr;

    // The components: speed and volume, section previews with the chooser
    // of a long lesson's sections, video export. Children of the window;
    // the export goes first when the window does.
    SpeedControl* speed_ = nullptr;
    PreviewsComponent* previews_ = nullptr;
    VideoExportComponent* videoExport_ = nullptr;
    void addSectionMenuItems();

public:
    // The section previews and the chooser, as the previews component has them.
    SectionPreviews& sectionPreviews();
    SectionChooser* sectionChooser() const;

private:
    // Page view: fitting the page to the window ("适应窗口", F), F11 for
    // full screen and drawing at the screen's pixel ratio (Play2FormView.cpp).
    void createViewActions(QMenu* play);
    void updatePageFit();
    void followScreenRatio();
    QAction* actFitWindow_ = nullptr;

public:
    // Lessons from the web (Play2FormWeb.cpp). A download runs.
    bool downloading() const;
    // What the status bar says of the download ("   缓冲 …").
    QString downloadStatusText() const;
    void openWebLesson(const QString& url, const QString& title);
    // A picture at a "jpeg://" address, opened as a notebook once it is in.
    void openWebPicture(const QString& url);
    // The student's notes of the web lesson are on their way.
    bool fetchingWebNotes() const { return !notesReply_.isNull(); }

private:
    net::HttpTransport& transport();
    // GETs `lessonUrl` + "&c=2" and lays a non-empty answer over the lesson.
    void fetchWebNotes(const QString& lessonUrl);
    void createDownloadStatus();
    // Stops the download and forgets it with the lesson it brought.
    void dropWebLesson();
    void webLessonOpened(const QString& title, int version, int sections);
    void webLessonFailed(net::WebLessonDownload::OpenFault fault, const QString& reason);
    void webSectionProgress(int index, qint64 done, qint64 total);
    void webSectionState(int index, net::WebLessonDownload::SectionState state);
    // A section not here was chosen: it waits for one on its way, and asks
    // before fetching one that failed or was stopped.
    void webSectionWanted(int index);
    // Asks before a close stops a download; false keeps the window.
    bool stopDownloadsBeforeClose();
    std::unique_ptr<BusyIndicator::Scope> webBusy_;
    bool webShown_ = false; // the session plays what web_ brought
    QPointer<net::HttpReply> pictureReply_;
    QPointer<net::HttpReply> notesReply_;
    QString webNotesUrl_; // the lesson's address when it comes with notes
    QLabel* downloadStatus_ = nullptr;
    QProgressBar* downloadBar_ = nullptr;
};

} // namespace lsn::player
