#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace lsn {
class Prompter;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

class AuthoringSettings;
class LessonDocument;
class PageDialogs;
class RecordingSession;

// The page commands of the editor over the lesson document and the one
// recording canvas: the canvas holds the current page, and switching hands
// it back (with whatever the page's objects keep) before it loads the next.
// Recording follows the page: the page left stops, the page entered starts,
// and each page's time index is its own (the canvas takes it up from the
// page's voice and records when it loads it).
class PageCommands
{
public:
    static QString tooManyPagesText(); // "课件小节数过多，新建失败。"
    static QString emptyNameText();    // "对不起，请输入小节标题。"
    static QString deleteQuestion(const QString& name);
    static QString reRecordQuestion(const QString& name);
    static QString sizeLossQuestion();
    static QString badSizeText();    // "画布宽度、高度不合理，需要整数值。"
    static QString fitScreenEntry(); // "适应屏幕尺寸"
    // Every distinct size of the screens, as "W x H".
    static QStringList displayModes();
    // The reference list of canvas sizes ("画布大小"), the same in the page
    // window and the options window: `modes`, then "800 x 600" and
    // "适应屏幕尺寸".
    static QStringList canvasSizeEntries(QStringList modes);
    static QString backgroundFilter(); // the background picture's file types
    static constexpr int kMaxCanvasSide = 10000;

    PageCommands(LessonDocument& document, RecordingSession& session, Prompter& prompter,
                 PageDialogs& dialogs, AuthoringSettings& settings);

    // Around the canvas's page change: `leaving` after the old page was
    // stopped and handed back, `entered` once the new one is loaded, before
    // its recording starts.
    std::function<void(int index)> leaving;
    std::function<void(int index)> entered;
    // The page is about to be handed back or saved: the window objects over
    // the canvas (media, attachments, links, the movie) write their lists.
    std::function<void(TStreamZLibListV3& page)> storingObjects;
    // A new, empty page is made: it takes the watermark of the settings.
    std::function<void(TStreamZLibListV3& page)> preparingNewPage;
    // The current page's recording is thrown away (the page is deleted or
    // recorded again): what was kept of it for safety goes too.
    std::function<void()> discarded;
    // The page on the canvas changed (or was set up again): the window
    // shows it.
    std::function<void()> shown;
    // A page that took longer than the window waits for is now whole on the
    // canvas: the window repaints it.
    std::function<void()> drawn;
    // The drawing area's size, for "适应屏幕尺寸" and the automatic size.
    std::function<QSize()> drawingArea;
    // The distinct display modes, as "W x H".
    std::function<QStringList()> screenModes;

    // A new lesson: every page gone, one empty page of the default size.
    void resetDocument();
    // Appends an empty page of the default size and colour; the first page
    // goes onto the canvas. -1 (with the message) when the lesson is full.
    int createPage(const QString& name);
    // Appends a page read from a courseware, with its name. -1 when full.
    int appendPage(std::shared_ptr<TStreamZLibListV3> page, const QString& name);

    // The commands. Each returns whether it changed the document.
    bool newPage();     // "新建小节": the new page becomes the current one
    bool batchCreate(); // "批量新建小节"
    bool deletePage();  // "删除小节"
    bool moveUp();      // "上移"
    bool moveDown();    // "下移"
    bool renamePage();  // "小节名称"
    bool previousPage();
    bool nextPage();
    // The page-number box: a whole number N selects page min(N, count);
    // anything else, and numbers below 1, are ignored.
    bool goToPage(const QString& text);
    bool pageCanvas();        // "小节画布属性"
    bool autoSize();          // "小节画布自动尺寸"
    bool backgroundPicture(); // "背景编辑"
    bool reRecord();          // "小节重录"
    // "导入小节": appends the ticked pages of another courseware. The number
    // of pages appended.
    int importPages();
    // The current page set up again from its streams (its pictures were
    // replaced, its size changed); a recording on it goes on.
    void reloadCurrent();
    // The page at `index` goes onto the canvas as the document now holds
    // it, without handing back the page the canvas held (an undone edit put
    // back the lesson that page belongs to).
    void showRestored(int index);
    // The canvas's page made ready to be stored (pending edits, objects,
    // its recorded length).
    void storeCurrentPage();

    // Enabled rules.
    bool canDelete() const;
    bool canMove() const;
    bool hasPrevious() const;
    bool hasNext() const;
    bool canEditResources() const;

    // Puts the page at `index` on the canvas. Nothing when it already is,
    // unless forced; the page left gets its thumbnail first.
    void switchTo(int index, bool forced = false);
    // The current page's thumbnail from what the canvas shows; another
    // page's through the page renderer.
    void refreshThumbnail(int index);
    // The once-a-second recording timer: a page with voice is "recorded".
    void recordingTick();
    bool thumbnailsOn() const;

    // The thumbnail of a page's picture: its longer side at most 100 pixels.
    static QImage thumbnailOf(const QImage& view, QRgb background);
    // A stored page drawn through the replay engine, made into a thumbnail.
    // `stop` ends the drawing early (the program is closing).
    static QImage renderThumbnail(const std::shared_ptr<TStreamZLibListV3>& page,
                                  std::stop_token stop = {});
    // What ends the thumbnails' drawing when the program closes.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    // How long a page opened on the canvas is drawn before the window goes
    // back to its events: every real lesson's page is whole by then, and a
    // page of seconds of drawing goes on a slice at a time.
    static constexpr std::chrono::milliseconds kOpenGrace{250};
    static constexpr std::chrono::milliseconds kDrawSlice{20};
    // The page opened on the canvas is still drawn a slice at a time (not
    // once it is whole, nor once a quit stopped it).
    bool isDrawing() const { return drawing_ && drawing_->isActive(); }

private:
    void openOnCanvas(int index);
    void drawSlice();
    std::unique_ptr<QTimer> drawing_;
    std::stop_token stop_;
    std::shared_ptr<TStreamZLibListV3> emptyPage(QSize size, int colorIndex) const;
    bool stopped() const;
    void takePendingSwitch();
    std::optional<QString> askName(const QString& purpose, const QString& name);

    LessonDocument& document_;
    RecordingSession& session_;
    Prompter& prompter_;
    PageDialogs& dialogs_;
    AuthoringSettings& settings_;
    bool switching_ = false; // a page is being handed over to the canvas
    int pendingSwitch_ = -1; // the page asked for meanwhile
};

// Before a page is handed back by the canvas or stored: whatever the page's
// objects keep outside its streams goes into them.
void storePageObjects(RecordingSession& session);

} // namespace lsn::authoring
