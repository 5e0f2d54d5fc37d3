#include "apps/authoring/pages/PageCommands.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageDialogs.h"
#include "core/events/Palette.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/PageSaveSteps.h"
#include "core/format/PageSource.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageRenderer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace lsn::authoring {

namespace {

constexpr int kThumbnailSide = 100;

// A slide page is told apart by its colour index alone, so changing that index also changes how
// the page is treated here.
bool isSlidePage(const TStreamZLibListV3& page)
{
    return page.Entry.colorIndex() == Palette::kSlidePageIndex;
}

} // namespace

QString PageCommands::tooManyPagesText()
{
    return QCoreApplication::translate("PageCommands", "课件小节数过多，新建失败。");
}

QString PageCommands::emptyNameText()
{
    return QCoreApplication::translate("PageCommands", "对不起，请输入小节标题。");
}

QString PageCommands::deleteQuestion(const QString& name)
{
    return QCoreApplication::translate("PageCommands", "确定要删除所选的小节[ ") + name +
           QCoreApplication::translate("PageCommands", " ]吗？");
}

QString PageCommands::reRecordQuestion(const QString& name)
{
    return QCoreApplication::translate("PageCommands", "确定要重录小节【") + name +
           QCoreApplication::translate("PageCommands", "】吗？");
}

QString PageCommands::sizeLossQuestion()
{
    return QCoreApplication::translate(
        "PageCommands", "设置画布大小颜色将导致录制数据丢失(谨慎处理)\n\n是否继续？");
}

QString PageCommands::badSizeText()
{
    return QCoreApplication::translate("PageCommands", "画布宽度、高度不合理，需要整数值。");
}

QString PageCommands::fitScreenEntry()
{
    return QCoreApplication::translate("PageCommands", "适应屏幕尺寸");
}

QStringList PageCommands::displayModes()
{
    QStringList modes;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size();
        const QString text = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        if (!modes.contains(text))
            modes << text;
    }
    return modes;
}

QStringList PageCommands::canvasSizeEntries(QStringList modes)
{
    const QString standard = QStringLiteral("800 x 600");
    modes.removeAll(standard);
    modes << standard << fitScreenEntry();
    return modes;
}

QString PageCommands::backgroundFilter()
{
    return QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.emf *.wmf);;GIF Image (*.gif);;"
                          "JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp);;"
                          "Enhanced Metafiles (*.emf *.wmf)");
}

PageCommands::PageCommands(LessonDocument& document, RecordingSession& session, Prompter& prompter,
                           PageDialogs& dialogs, AuthoringSettings& settings)
    : document_(document), session_(session), prompter_(prompter), dialogs_(dialogs),
      settings_(settings)
{}

std::shared_ptr<TStreamZLibListV3> PageCommands::emptyPage(QSize size, int colorIndex) const
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(size.width());
    page->Entry.setHeight(size.height());
    page->Entry.setColorIndex(static_cast<quint8>(colorIndex));
    return page;
}

void PageCommands::resetDocument()
{
    // Recording stops while its page is still in the list. Clearing leaves no current page, so
    // loading the new first page stores nothing from the old canvas.
    session_.stop();
    document_.clear();
    createPage(LessonDocument::proposedName(1));
}

int PageCommands::createPage(const QString& name)
{
    auto page = emptyPage(settings_.pageSize(), settings_.pageColorIndex());
    // The callback runs before the page joins the list, so what it sets is there when the canvas
    // loads the page.
    if (preparingNewPage)
        preparingNewPage(*page);
    return appendPage(std::move(page), name);
}

int PageCommands::appendPage(std::shared_ptr<TStreamZLibListV3> page, const QString& name)
{
    if (document_.isFull()) {
        prompter_.showMessage(tooManyPagesText(), MessageIcon::Error);
        return -1;
    }
    const int index = document_.addPage(name, std::move(page));
    // Only the first page of an empty lesson goes on the canvas here. Later ones join the list and
    // the current page stays.
    if (index == 0)
        switchTo(0, true);
    return index;
}

std::optional<QString> PageCommands::askName(const QString& purpose, const QString& name)
{
    PageNameRequest request{purpose, name, false, false};
    for (;;) {
        const auto answer = dialogs_.askPageName(request);
        if (!answer)
            return std::nullopt;
        const QString typed = LessonDocument::normalizedName(answer->name);
        if (!typed.isEmpty())
            return typed;
        prompter_.showMessage(emptyNameText(), MessageIcon::Warning);
        // The rejected text goes back into the dialog as it was typed. The loop ends only with a
        // usable name or a cancel.
        request.name = answer->name;
    }
}

bool PageCommands::newPage()
{
    if (document_.isFull()) {
        prompter_.showMessage(tooManyPagesText(), MessageIcon::Error);
        return false;
    }
    const QString proposal = LessonDocument::proposedName(document_.count() + 1);
    // A cancelled dialog still makes the page, with the proposed name.
    const QString name =
        askName(QCoreApplication::translate("PageCommands", "新建"), proposal).value_or(proposal);
    const int index = createPage(name);
    if (index < 0)
        return false;
    // The teacher draws on the page just made; a recording follows it.
    switchTo(index);
    return true;
}

bool PageCommands::batchCreate()
{
    PageNameRequest request{QCoreApplication::translate("PageCommands", "新建"),
                            LessonDocument::proposedName(document_.count() + 1), true, true};
    const auto answer = dialogs_.askPageName(request);
    if (!answer || !answer->batch)
        return false;
    bool created = false;
    const int count = std::clamp(answer->count, 0, LessonDocument::kMaxPages);
    for (int i = 0; i < count; ++i) {
        if (createPage(LessonDocument::proposedName(document_.count() + 1)) < 0)
            break;
        created = true;
    }
    return created;
}

// Deleting, moving and editing resources wait for recording to stop. Switching pages does not, as
// switchTo stops and restarts recording itself.
bool PageCommands::stopped() const
{
    return !session_.isRecording();
}

bool PageCommands::canDelete() const
{
    // The last page cannot be deleted, so there is a page left for the canvas afterwards.
    return document_.contains(document_.current()) && document_.count() > 1 && stopped();
}

bool PageCommands::canMove() const
{
    return document_.count() > 1 && stopped();
}

bool PageCommands::hasPrevious() const
{
    return document_.current() > 0;
}

bool PageCommands::hasNext() const
{
    // The first test matters when no page is current: -1 + 1 is 0, which would pass the second
    // test in any lesson with pages.
    return document_.current() >= 0 && document_.current() + 1 < document_.count();
}

bool PageCommands::canEditResources() const
{
    return document_.contains(document_.current()) && stopped();
}

bool PageCommands::deletePage()
{
    if (!canDelete())
        return false;
    const int index = document_.current();
    if (!prompter_.askYesNo(deleteQuestion(document_.entry(index).name)))
        return false;
    if (discarded)
        discarded();
    // Removing the current page leaves none current, so switchTo skips storing and the deleted
    // page's canvas content is not written anywhere. The page that moves into the gap is shown, or
    // the new last one: deleting index 2 of three pages shows index 1.
    document_.removePage(index);
    switchTo(std::min(index, document_.count() - 1), true);
    return true;
}

bool PageCommands::moveUp()
{
    // On the first page the neighbour is -1, which swapPages refuses, so the result is false. The
    // same holds past the end in moveDown.
    return canMove() && document_.swapPages(document_.current(), document_.current() - 1);
}

bool PageCommands::moveDown()
{
    return canMove() && document_.swapPages(document_.current(), document_.current() + 1);
}

bool PageCommands::renamePage()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return false;
    const auto name =
        askName(QCoreApplication::translate("PageCommands", "修改"), document_.entry(index).name);
    if (!name)
        return false;
    document_.renamePage(index, *name);
    return true;
}

bool PageCommands::previousPage()
{
    if (!hasPrevious())
        return false;
    switchTo(document_.current() - 1);
    return true;
}

bool PageCommands::nextPage()
{
    if (!hasNext())
        return false;
    switchTo(document_.current() + 1);
    return true;
}

bool PageCommands::goToPage(const QString& text)
{
    bool whole = false;
    const qlonglong n = text.trimmed().toLongLong(&whole);
    if (!whole || n < 1 || document_.count() == 0)
        return false;
    // Numbers past the end go to the last page: "99" in a lesson of five pages gives index 4.
    // Limiting the value before the cast keeps a very large number from being cut down to a wrong
    // int.
    switchTo(static_cast<int>(std::min<qlonglong>(n, document_.count())) - 1);
    return true;
}

// The canvas gives the page back: pending edits finished, what its objects
// keep stored, and its recorded length in the page entry.
void PageCommands::storeCurrentPage()
{
    DrawCanvas& canvas = session_.canvas();
    // A page still being drawn was not changed (a change draws it whole
    // first): the page holds what it held, only the window lists are kept.
    if (canvas.isDrawingPage()) {
        if (storingObjects)
            storingObjects(*canvas.page());
        return;
    }
    canvas.commitPendingEdits();
    storePageObjects(session_);
    if (storingObjects)
        storingObjects(*canvas.page());
    SetPageDuration(*canvas.page(), canvas.pageTimeMs() / 1000);
}

void PageCommands::switchTo(int index, bool forced)
{
    if (!document_.contains(index))
        return;
    // Stopping and starting the sound device may let the event loop run,
    // and with it input that asks for a page again (the list's click is a
    // press and a release). Such a request waits for the switch under way
    // to end: in its middle the page left is not handed back yet, and a
    // second hand-over would drop what was kept for it.
    if (switching_) {
        pendingSwitch_ = index;
        return;
    }
    const int from = document_.current();
    if (document_.contains(from))
        refreshThumbnail(from);
    if (index == from && !forced)
        return;
    switching_ = true;
    const bool wasRecording = session_.isRecording();
    session_.stop();
    if (document_.contains(from)) {
        storeCurrentPage();
        if (leaving)
            leaving(from);
    }
    openOnCanvas(index);
    document_.setCurrent(index);
    if (entered)
        entered(index);
    if (wasRecording)
        session_.start();
    switching_ = false;
    if (shown)
        shown();
    // The page now on the canvas, an imported one too, shows in the list.
    refreshThumbnail(index);
    takePendingSwitch();
}

void PageCommands::openOnCanvas(int index)
{
    DrawCanvas& canvas = session_.canvas();
    canvas.openPage(document_.entry(index).page, std::chrono::steady_clock::now() + kOpenGrace);
    if (!canvas.isDrawingPage())
        return;
    if (!drawing_) {
        drawing_ = std::make_unique<QTimer>();
        drawing_->setInterval(0);
        QObject::connect(drawing_.get(), &QTimer::timeout, [this] { drawSlice(); });
    }
    drawing_->start();
}

// A slice at a time from the event loop, never from inside the drawing: a
// key or a quit waits one slice at most.
void PageCommands::drawSlice()
{
    DrawCanvas& canvas = session_.canvas();
    // A quit stopped the drawing: the page is left as it was opened.
    if (stop_.stop_requested()) {
        drawing_->stop();
        return;
    }
    if (canvas.isDrawingPage() && !canvas.drawMore(std::chrono::steady_clock::now() + kDrawSlice))
        return;
    drawing_->stop();
    refreshThumbnail(document_.current());
    if (drawn)
        drawn();
}

void PageCommands::takePendingSwitch()
{
    const int pending = std::exchange(pendingSwitch_, -1);
    if (pending >= 0 && pending != document_.current())
        switchTo(pending);
}

void PageCommands::showRestored(int index)
{
    if (!document_.contains(index) || switching_)
        return;
    switching_ = true;
    session_.stop();
    openOnCanvas(index);
    document_.setCurrent(index);
    if (entered)
        entered(index);
    switching_ = false;
    if (shown)
        shown();
    refreshThumbnail(index);
    takePendingSwitch();
}

// The page is set up again from its streams (new size, colour or
// background); a recording on it goes on.
void PageCommands::reloadCurrent()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return;
    if (switching_)
        return;
    switching_ = true;
    const bool wasRecording = session_.isRecording();
    session_.stop();
    storeCurrentPage();
    openOnCanvas(index);
    if (wasRecording)
        session_.start();
    switching_ = false;
    refreshThumbnail(index);
    if (shown)
        shown();
    takePendingSwitch();
}

bool PageCommands::thumbnailsOn() const
{
    // A missing setting counts as "1". Only the exact text "0" turns thumbnails off.
    return settings_.store().value(QStringLiteral("AutoScaleImage"), QStringLiteral("1")) !=
           QLatin1String("0");
}

// Each thumbnail pixel stands for a box of the page. A plain average would
// leave a pen line a few pixels wide at a ninth of its strength, so the box's
// average is mixed half and half with its pixel that differs most from the
// page colour: thin writing stays readable, plain areas keep their colour.
QImage PageCommands::thumbnailOf(const QImage& view, QRgb background)
{
    if (view.isNull())
        return {};
    if (view.width() <= kThumbnailSide && view.height() <= kThumbnailSide)
        return view;
    const QSize size = view.size().scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
    const QImage source = view.convertToFormat(QImage::Format_RGB32);
    // A very long, flat view can round to no height: 2000 x 10 scales to 100 x 0. At least one
    // pixel each way keeps the image from being null.
    QImage thumbnail(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const int bgR = qRed(background), bgG = qGreen(background), bgB = qBlue(background);
    for (int ty = 0; ty < thumbnail.height(); ++ty) {
        // Each box ends where the next begins, so the source is covered without gaps: 800 pixels
        // across 100 columns give column 3 the pixels 24 to 31. The lower bound of one pixel keeps
        // the divisor below from being zero.
        const int y0 = ty * source.height() / thumbnail.height();
        const int y1 = std::max(y0 + 1, (ty + 1) * source.height() / thumbnail.height());
        auto* out = reinterpret_cast<QRgb*>(thumbnail.scanLine(ty));
        for (int tx = 0; tx < thumbnail.width(); ++tx) {
            const int x0 = tx * source.width() / thumbnail.width();
            const int x1 = std::max(x0 + 1, (tx + 1) * source.width() / thumbnail.width());
            // Starting at -1 lets the first pixel win even when it equals the background, whose
            // distance is 0.
            int sumR = 0, sumG = 0, sumB = 0, most = -1;
            QRgb mostPixel = background;
            for (int y = y0; y < y1; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    const QRgb p = line[x];
                    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                    sumR += r;
                    sumG += g;
                    sumB += b;
                    const int distance = std::abs(r - bgR) + std::abs(g - bgG) + std::abs(b - bgB);
                    if (distance > most) {
                        most = distance;
                        mostPixel = p;
                    }
                }
            }
            const int n = (x1 - x0) * (y1 - y0);
            // On a white page, an 8 x 8 box crossed by a black line one pixel wide averages 223.
            // Mixed with black, it becomes 111.
            out[tx] = qRgb((sumR / n + qRed(mostPixel)) / 2, (sumG / n + qGreen(mostPixel)) / 2,
                           (sumB / n + qBlue(mostPixel)) / 2);
        }
    }
    return thumbnail;
}

QImage PageCommands::renderThumbnail(const std::shared_ptr<TStreamZLibListV3>& page,
                                     std::stop_token stop)
{
    if (!page)
        return {};
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    options.stop = std::move(stop);
    return thumbnailOf(renderPage(page, options), Palette::pageRgb(page->Entry.colorIndex()));
}

void PageCommands::refreshThumbnail(int index)
{
    if (!document_.contains(index) || !thumbnailsOn())
        return;
    const auto& page = document_.entry(index).page;
    // A slide-show page shows its slides, which the canvas does not hold. A
    // page of nothing but its background picture (an imported picture or
    // document page) shows that picture.
    const auto holds = [](const PageStreamPtr& stream) { return stream && stream->size() > 0; };
    if (!page || isSlidePage(*page) || !(holds(page->EventStream) || holds(page->BackgroundStream)))
        return;
    if (index == document_.current() && session_.canvas().page() == page) {
        // The thumbnail follows once the canvas shows the whole page.
        if (session_.canvas().isDrawingPage())
            return;
        document_.setThumbnail(index, thumbnailOf(session_.canvas().composite(),
                                                  Palette::pageRgb(page->Entry.colorIndex())));
    } else {
        document_.setThumbnail(index, renderThumbnail(page, stop_));
    }
}

void PageCommands::recordingTick()
{
    const int index = document_.current();
    // The mark is tested before the canvas is asked, so later ticks on a marked page do nothing. A
    // re-recording clears the mark and lets it be set again.
    if (document_.contains(index) && !document_.entry(index).recorded &&
        session_.canvas().hasSound())
        document_.setRecorded(index, true);
}

bool PageCommands::pageCanvas()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return false;
    const auto& entry = document_.entry(index).page->Entry;
    PageCanvasRequest request;
    request.size = QSize(entry.width(), entry.height());
    request.colorIndex = Palette::isValidIndex(entry.colorIndex()) ? entry.colorIndex() : 39;
    const QSize area = drawingArea ? drawingArea() : QSize(806, 606);
    request.fitSize = QSize(std::max(1, area.width() - 6), std::max(1, area.height() - 6));
    request.sizeEntries = canvasSizeEntries(screenModes ? screenModes() : QStringList());
    for (;;) {
        const auto answer = dialogs_.askPageCanvas(request);
        if (!answer)
            return false;
        request.colorIndex = answer->colorIndex;
        if (session_.canvas().eventStream().size() > 0 &&
            !prompter_.ask({sizeLossQuestion(), QuestionButtons::YesNo, MessageIcon::Warning})) {
            continue; // back to the window
        }
        bool wideOk = false;
        bool highOk = false;
        const int width = answer->width.trimmed().toInt(&wideOk);
        const int height = answer->height.trimmed().toInt(&highOk);
        if (!wideOk || !highOk || width < 1 || height < 1 || width > kMaxCanvasSide ||
            height > kMaxCanvasSide) {
            prompter_.showMessage(badSizeText(), MessageIcon::Warning);
            continue;
        }
        auto& page = *document_.entry(index).page;
        page.Entry.setWidth(width);
        page.Entry.setHeight(height);
        page.Entry.setColorIndex(static_cast<quint8>(answer->colorIndex));
        reloadCurrent();
        return true;
    }
}

bool PageCommands::autoSize()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return false;
    const QSize area = drawingArea ? drawingArea() : QSize(806, 606);
    auto& page = *document_.entry(index).page;
    // Unlike the dialog, this asks nothing. The clamp keeps a tiny or huge drawing area within the
    // valid canvas sides, and the colour comes from the settings, not from the page.
    page.Entry.setWidth(std::clamp(area.width() - 6, 1, kMaxCanvasSide));
    page.Entry.setHeight(std::clamp(area.height() - 6, 1, kMaxCanvasSide));
    page.Entry.setColorIndex(static_cast<quint8>(settings_.pageColorIndex()));
    reloadCurrent();
    return true;
}

bool PageCommands::backgroundPicture()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return false;
    session_.canvas().commitPendingEdits();
    const QString path = dialogs_.pictureFile(backgroundFilter());
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Decoding is only a test made before the page is touched, so a bad file leaves the old
    // background. The stream gets the file's own bytes, not the decoded image.
    if (QImage::fromData(bytes).isNull())
        return false; // not a picture this program can show
    auto& page = *document_.entry(index).page;
    page.BackgroundStream->assign(bytes);
    // The reload renews the thumbnail only through refreshThumbnail, which passes over slide pages
    // and pages with an empty event stream, hence the direct call below.
    reloadCurrent();
    // The page's thumbnail shows the new background even before any drawing.
    if (thumbnailsOn())
        document_.setThumbnail(index, thumbnailOf(session_.canvas().composite(),
                                                  Palette::pageRgb(page.Entry.colorIndex())));
    return true;
}

bool PageCommands::reRecord()
{
    const int index = document_.current();
    if (!document_.contains(index))
        return false;
    if (!prompter_.askYesNo(reRecordQuestion(document_.entry(index).name)))
        return false;
    // Recording stops only after the user agrees, and before the canvas is cleared, so no running
    // recording writes into the emptied page.
    session_.stop();
    session_.canvas().clearRecording();
    if (discarded)
        discarded();
    session_.canvas().tools().toolCode = ToolCode::DefaultMouse;
    document_.setRecorded(index, false);
    // Cleared by hand, because refreshThumbnail keeps the old picture when a page has no events.
    document_.setThumbnail(index, {});
    if (shown)
        shown();
    return true;
}

int PageCommands::importPages()
{
    const QString path = dialogs_.coursewareFile(
        QCoreApplication::translate("PageCommands", "All Lumo文件(*.lsn) (*.lsn)"));
    if (path.isEmpty())
        return 0;
    CoursewareOpener opener(prompter_);
    CoursewareOpener::Result result = opener.OpenForEditing(path);
    if (result.status != CoursewareOpener::Status::Opened || !result.courseware)
        return 0;
    PageSource source(PageSource::Policy::KeepReadable);
    source.adopt(std::move(result.courseware));
    QStringList names;
    for (const auto& page : source.courseware().Pages)
        names << (page ? page->Entry.title() : QString());
    const auto chosen = dialogs_.choosePages(names);
    if (!chosen)
        return 0;
    int imported = 0;
    for (int row : *chosen) {
        if (row < 0 || row >= static_cast<int>(names.size()))
            continue;
        // A page that does not expand is left out; the others still come.
        if (source.state(row) != PageSource::PageState::Ready)
            continue;
        const auto page = source.entry(row);
        const int index = appendPage(page, LessonDocument::normalizedName(names[row]).isEmpty()
                                               ? LessonDocument::proposedName(document_.count() + 1)
                                               : names[row]);
        if (index < 0)
            break;
        document_.setRecorded(index, page->AudioStream && page->AudioStream->size() > 0);
        refreshThumbnail(index);
        ++imported;
    }
    return imported;
}

} // namespace lsn::authoring
