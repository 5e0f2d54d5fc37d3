// Slide-show pages and document import in the window.
#include "ui/EditorDialogs.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/slides/ImportExForm.h"
#include "apps/authoring/slides/PageSink.h"
#include "apps/authoring/slides/SlideControlBar.h"
#include "apps/authoring/slides/SlideShowControl.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace lsn::authoring {

// Brings presentations and imported documents into the lesson as new pages. Both routes hand their
// pages to pageSink_, which is the window's own sink unless setPageSink puts another in its place.
// The window's sink appends through the page commands, or takes over the blank page of a fresh
// document. createSlideShow must run first, since it makes the show, the sink and the two actions
// that the menu looks up by name. Signals from the show then bring the view, the status bar and
// the action states up to date.
QString PageSink::tooManyPagesText()
{
    return QStringLiteral("课件小节数过多，新建失败。");
}

// The window without a page list: it edits one page at a time, and a new
// page becomes the one it edits (the others are kept and saved with it).
// A fresh document's empty first page is taken over rather than kept.
class WindowPageSink : public PageSink
{
public:
    explicit WindowPageSink(TmainForm& window) : window_(window) {}

    int pageCount() const override { return window_.document_->count(); }

    void resetDocument() override
    {
        // The session is stopped while its page still belongs to the document that is about to be
        // replaced.
        window_.session_->stop();
        window_.newDocument();
    }

    bool addPage(std::shared_ptr<TStreamZLibListV3> page) override
    {
        if (!page)
            return false;
        const LessonDocument& document = *window_.document_;
        // Applies to a sole page; a document with two blank pages gets a third one appended.
        if (document.count() == 1 && isBlank(*document.entry(0).page))
            return replacePage(0, std::move(page));
        // A page that brings its own logo keeps it; a missing or empty one is filled from the
        // watermark settings.
        if (!page->LogoStream || page->LogoStream->size() == 0)
            applyWatermark(*page, window_.settings_);
        QString name = page->Entry.title();
        // A title made of spaces counts as no title. With three pages present, the proposed name
        // is the one for number 4.
        if (name.trimmed().isEmpty())
            name = LessonDocument::proposedName(document.count() + 1);
        // The title is read above because the page is moved away here and must not be used
        // afterwards.
        const int index = window_.pageCommands_->appendPage(std::move(page), name);
        if (index < 0)
            return false; // the page limit, said by the page commands
        window_.pageCommands_->switchTo(index);
        return true;
    }

    bool replacePage(int index, std::shared_ptr<TStreamZLibListV3> page) override
    {
        // Checked before anything is touched, so a null page or an index outside the document
        // leaves the recording running and the pages as they were.
        if (!page || !window_.document_->contains(index))
            return false;
        if (!page->LogoStream || page->LogoStream->size() == 0)
            applyWatermark(*page, window_.settings_);
        // Stopped before the swap, so the session does not go on recording into a page that has
        // left the document.
        window_.session_->stop();
        window_.document_->replacePage(index, std::move(page));
        window_.pageCommands_->switchTo(index, true);
        return true;
    }

private:
    // Events, sound and background decide; a stream that is null counts as empty. A title alone
    // does not keep a page from being taken over.
    static bool isBlank(const TStreamZLibListV3& page)
    {
        const auto empty = [](const PageStreamPtr& stream) {
            return !stream || stream->size() == 0;
        };
        return empty(page.EventStream) && empty(page.AudioStream) && empty(page.BackgroundStream);
    }

    TmainForm& window_;
};

void TmainForm::createSlideShow()
{
    // The show comes first because the bar is built on a reference to it.
    slides_ = std::make_unique<SlideShowControl>(canvas(), *prompter_);
    slideBar_ = new SlideControlBar(*slides_, settings_.store(), scroll_);
    connect(slides_.get(), &SlideShowControl::stepped, this, &TmainForm::slideShowStepped);
    // The area is worked out at the click, so what is cleared follows the current scroll position.
    connect(slideBar_, &SlideControlBar::clearRequested, this,
            [this] { slides_->clearInk(visiblePageArea()); });
    // Takes away the converting message set by newSlidePage and fits the view and the size panel
    // to the page as it now is.
    connect(slides_.get(), &SlideShowControl::conversionFinished, this, [this] {
        statusBar()->clearMessage();
        view_->refresh();
        view_->adjustSize();
        showPageSize();
    });
    ownPageSink_ = std::make_unique<WindowPageSink>(*this);
    pageSink_ = ownPageSink_.get();
    makeAction(QStringLiteral("actPowerPointView"), QStringLiteral("新建PowerPoint小节"),
               [this] { newSlidePage(); });
    makeAction(QStringLiteral("actInportDoc"), QStringLiteral("导入文档"),
               [this] { importDocument(); });
}

void TmainForm::addSlideMenuItems(QMenu* menu)
{
    menu->addSeparator();
    menu->addAction(action(QStringLiteral("actPowerPointView")));
    menu->addAction(action(QStringLiteral("actInportDoc")));
}

void TmainForm::setPageSink(PageSink* sink)
{
    // Null puts the window's own sink back. A foreign sink is not owned here and has to stay alive
    // while it is set.
    pageSink_ = sink ? sink : ownPageSink_.get();
}

QRect TmainForm::visiblePageArea() const
{
    // Translates the viewport's corner into page coordinates. With an 800 by 1000 page scrolled
    // down by 200 in a 600 by 400 viewport, the result starts at (0, 200) and measures 600 by 400.
    // The intersection cuts off viewport space beyond a smaller page.
    const QPoint origin = view_->mapFrom(scroll_->viewport(), QPoint(0, 0));
    const QRect page(QPoint(0, 0), session_->canvas().surface().size());
    return QRect(origin, scroll_->viewport()->size()).intersected(page);
}

bool TmainForm::newSlidePage(QString path)
{
    // A path passed in skips the dialog; a cancelled dialog leaves it empty and ends the method
    // below.
    if (path.isEmpty())
        path = dialogs_->openFile(SlideShowControl::presentationFilter());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The page carries the presentation's bytes, so the file is read whole and is not needed
    // later. An empty result is refused.
    const QByteArray presentation = file.readAll();
    if (presentation.isEmpty())
        return false;
    // The page is as high as the drawing area allows, the viewer beside it
    // as wide as that height wants.
    QSize size = settings_.pageSize();
    // The height is only ever lowered. A viewport of 620 gives 600, which replaces a configured
    // 768; one of 120 gives 100, which is too small to count, and the configured height stays. The
    // width is untouched.
    const int areaHeight = scroll_->viewport()->height() - 20;
    if (areaHeight > 100 && areaHeight < size.height())
        size.setHeight(areaHeight);
    if (!pageSink_->addPage(SlideShowControl::slidePage(presentation, size)))
        return false;
    // A show that is already active needs no waiting message; otherwise conversionFinished clears
    // it.
    if (!slides_->active())
        statusBar()->showMessage(SlideShowControl::convertingText());
    view_->setFocus();
    return true;
}

void TmainForm::slideShowStepped()
{
    view_->refresh();
    updateActions();
    // The canvas takes the focus back after each step.
    view_->setFocus();
}

bool TmainForm::slideShowKey(QKeyEvent* event)
{
    return slides_->handleKey(event, visiblePageArea());
}

void TmainForm::importDocument()
{
    TImportExForm form(settings_.store(), *dialogs_, *prompter_, this);
    // Accepting the form without pictures ends the import just as cancelling does.
    if (form.exec() != QDialog::Accepted || form.pictures().isEmpty())
        return;
    // The second form gets the sink in use at this moment and puts the chosen pictures into the
    // lesson through it.
    TImportExListForm list(form.pictures(), settings_.store(), *pageSink_, *prompter_,
                           settings_.pageSize(), settings_.pageColorIndex(), this);
    list.exec();
}

} // namespace lsn::authoring
