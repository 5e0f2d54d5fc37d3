// Slide-show pages and document import in the window.
#include "apps/authoring/slides/SlidesComponent.h"

#include "apps/authoring/AuthoringSettings.h"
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
#include "ui/EditorDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace lsn::authoring {

QString PageSink::tooManyPagesText()
{
    return QCoreApplication::translate("SlidesComponent", "课件小节数过多，新建失败。");
}

namespace {

// The window without a page list: it edits one page at a time, and a new
// page becomes the one it edits (the others are kept and saved with it).
// A fresh document's empty first page is taken over rather than kept.
class WindowPageSink : public PageSink
{
public:
    WindowPageSink(const EditorContext& context, const SlidesComponent::Window& window)
        : context_(context), window_(window)
    {}

    int pageCount() const override { return window_.document().count(); }

    void resetDocument() override
    {
        context_.session->stop();
        window_.newDocument();
    }

    bool addPage(std::shared_ptr<TStreamZLibListV3> page) override
    {
        if (!page)
            return false;
        const LessonDocument& document = window_.document();
        if (document.count() == 1 && isBlank(*document.entry(0).page))
            return replacePage(0, std::move(page));
        if (!page->LogoStream || page->LogoStream->size() == 0)
            applyWatermark(*page, *context_.settings);
        QString name = page->Entry.title();
        if (name.trimmed().isEmpty())
            name = LessonDocument::proposedName(document.count() + 1);
        const int index = window_.pageCommands().appendPage(std::move(page), name);
        if (index < 0)
            return false; // the page limit, said by the page commands
        window_.pageCommands().switchTo(index);
        return true;
    }

    bool replacePage(int index, std::shared_ptr<TStreamZLibListV3> page) override
    {
        if (!page || !window_.document().contains(index))
            return false;
        if (!page->LogoStream || page->LogoStream->size() == 0)
            applyWatermark(*page, *context_.settings);
        context_.session->stop();
        window_.document().replacePage(index, std::move(page));
        window_.pageCommands().switchTo(index, true);
        return true;
    }

private:
    static bool isBlank(const TStreamZLibListV3& page)
    {
        const auto empty = [](const PageStreamPtr& stream) {
            return !stream || stream->size() == 0;
        };
        return empty(page.EventStream) && empty(page.AudioStream) && empty(page.BackgroundStream);
    }

    const EditorContext& context_;
    const SlidesComponent::Window& window_;
};

} // namespace

SlidesComponent::SlidesComponent(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{
    slides_ = std::make_unique<SlideShowControl>(context_.session->canvas(), *context_.prompter);
    slideBar_ = new SlideControlBar(*slides_, context_.settings->store(), window_.scroll);
    connect(slides_.get(), &SlideShowControl::stepped, this, &SlidesComponent::stepped);
    connect(slideBar_, &SlideControlBar::clearRequested, this,
            [this] { slides_->clearInk(visiblePageArea()); });
    connect(slides_.get(), &SlideShowControl::conversionFinished, this, [this] {
        context_.window->statusBar()->clearMessage();
        context_.view->refresh();
        context_.view->adjustSize();
        window_.pageSizeChanged();
    });
    ownPageSink_ = std::make_unique<WindowPageSink>(context_, window_);
    pageSink_ = ownPageSink_.get();
}

SlidesComponent::~SlidesComponent() = default;

void SlidesComponent::createActions()
{
    context_.addCommand(QStringLiteral("actPowerPointView"),
                        QCoreApplication::translate("SlidesComponent", "新建PowerPoint小节"),
                        [this] { newSlidePage({}); });
    context_.addCommand(QStringLiteral("actInportDoc"),
                        QCoreApplication::translate("SlidesComponent", "导入文档"),
                        [this] { importDocument(); });
}

void SlidesComponent::addTo(QMenu* fileMenu)
{
    fileMenu->addSeparator();
    fileMenu->addAction(context_.command(QStringLiteral("actPowerPointView")));
    fileMenu->addAction(context_.command(QStringLiteral("actInportDoc")));
}

void SlidesComponent::setPageSink(PageSink* sink)
{
    pageSink_ = sink ? sink : ownPageSink_.get();
}

QRect SlidesComponent::visiblePageArea() const
{
    const QScrollArea& scroll = *window_.scroll;
    const QPoint origin = context_.view->mapFrom(scroll.viewport(), QPoint(0, 0));
    const QRect page(QPoint(0, 0), context_.session->canvas().surface().size());
    return QRect(origin, scroll.viewport()->size()).intersected(page);
}

bool SlidesComponent::newSlidePage(QString path)
{
    if (path.isEmpty())
        path = context_.dialogs->openFile(SlideShowControl::presentationFilter());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray presentation = file.readAll();
    if (presentation.isEmpty())
        return false;
    // The page is as high as the drawing area allows, the viewer beside it
    // as wide as that height wants.
    QSize size = context_.settings->pageSize();
    const int areaHeight = window_.scroll->viewport()->height() - 20;
    if (areaHeight > 100 && areaHeight < size.height())
        size.setHeight(areaHeight);
    if (!pageSink_->addPage(SlideShowControl::slidePage(presentation, size)))
        return false;
    if (!slides_->active())
        context_.window->statusBar()->showMessage(SlideShowControl::convertingText());
    context_.view->setFocus();
    return true;
}

void SlidesComponent::stepped()
{
    context_.view->refresh();
    context_.commandsChanged();
    // The canvas takes the focus back after each step.
    context_.view->setFocus();
}

bool SlidesComponent::handleKey(QKeyEvent* event)
{
    return slides_->handleKey(event, visiblePageArea());
}

void SlidesComponent::importDocument()
{
    AuthoringSettings& settings = *context_.settings;
    TImportExForm form(settings.store(), *context_.dialogs, *context_.prompter, context_.window);
    if (form.exec() != QDialog::Accepted || form.pictures().isEmpty())
        return;
    TImportExListForm list(form.pictures(), settings.store(), *pageSink_, *context_.prompter,
                           settings.pageSize(), settings.pageColorIndex(), context_.window);
    list.exec();
}

} // namespace lsn::authoring
