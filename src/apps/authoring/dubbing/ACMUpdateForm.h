#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace lsn {
class AudioCapture;
class AudioOutput;
class PageObjectLayer;
class PageView;
class PlaybackClock;
class Prompter;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

class DubbingSession;

// The page dubbing window: the page replayed as a student sees it, with
// play/pause, stop and "重新配音", which records the page's voice again while
// the drawing replays. "确定" keeps the voice the page has then; "取消" (or
// closing the window) gives back the voice it had when the window opened.
// The window only shows the session and forwards its commands.
class TACMUpdateForm : public QDialog
{
    Q_OBJECT

public:
    // The application title + "(小节配音)".
    static QString captionText();

    // `page` is the editor's current page, worked on in place; `canvasPicture`
    // is what the editor's canvas shows of it now. `prompter` (what the page's
    // controls say), `output` and `capture` (null: no microphone) must outlive
    // the window. A null clock is the system's.
    TACMUpdateForm(std::shared_ptr<TStreamZLibListV3> page, int totalSeconds,
                   const QImage& canvasPicture, Prompter& prompter, AudioOutput& output,
                   AudioCapture* capture, std::unique_ptr<PlaybackClock> clock = nullptr,
                   QWidget* parent = nullptr);
    ~TACMUpdateForm() override;

    DubbingSession& session() { return *session_; }
    PageView* pageView() const { return view_; }
    PageObjectLayer* pageObjects() const { return objects_; }
    QAction* playAction() const { return actPlay_; }
    QAction* stopAction() const { return actStop_; }
    QAction* redubAction() const { return actRedub_; }
    QString statusText() const;
    QString timeText() const;
    QString totalText() const;
    QString titleText() const;
    int progressValue() const;

public slots:
    void done(int result) override;

private:
    void createWidgets(const QImage& canvasPicture);
    QWidget* createControls();
    void placeOnScreen();
    void showState();
    void showProgress(int second);
    void pageChanged();
    void refreshPage();
    void drawingAt(QPoint point);
    void rebuildObjects();

    std::unique_ptr<DubbingSession> session_;
    std::shared_ptr<TStreamZLibListV3> page_;
    PageView* view_ = nullptr;
    PageObjectLayer* objects_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QAction* actPlay_ = nullptr;
    QAction* actStop_ = nullptr;
    QAction* actRedub_ = nullptr;
    QTimer* refresh_ = nullptr; // one repaint per frame, however many records
    bool closed_ = false;
};

} // namespace lsn::authoring
