// The pages of the lesson: the page list at the right, the page commands
// and their menu, previous/next and the page-number box at the bottom, and
// the canvas following the current page.
#include "apps/authoring/EditHistory.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/pages/PageDialogs.h"
#include "apps/authoring/pages/PageListPanel.h"
#include "apps/authoring/pages/PageResources.h"
#include "apps/authoring/pages/ResourceEditorForm.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "ui/BusyIndicator.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace lsn::authoring {

namespace {} // namespace

void TmainForm::createPages()
{
    document_ = std::make_unique<LessonDocument>();
    if (!env_.pageDialogs)
        ownPageDialogs_ = std::make_unique<QtPageDialogs>(*prompter_, this);
    PageDialogs& dialogs = env_.pageDialogs ? *env_.pageDialogs : *ownPageDialogs_;
    pageCommands_ =
        std::make_unique<PageCommands>(*document_, *session_, *prompter_, dialogs, settings_);
    pageCommands_->setStopToken(closing_.get_token());
    pageCommands_->leaving = [this](int index) { pageLeaving(index); };
    pageCommands_->entered = [this](int index) { pageEntered(index); };
    pageCommands_->shown = [this] { pageShown(); };
    pageCommands_->drawn = [this] {
        if (history_)
            history_->checkDrawnPage();
        showPage();
    };
    pageCommands_->storingObjects = [this](TStreamZLibListV3& page) {
        if (PageObjectWindows* objects = objectWindows())
            objects->storeObjectLists(page);
    };
    pageCommands_->preparingNewPage = [this](TStreamZLibListV3& page) {
        applyWatermark(page, settings_);
    };
    if (PageObjectWindows* objects = objectWindows())
        objects->openPage = [this](int index) { pageCommands_->switchTo(index); };
    pageCommands_->discarded = [this] {
        journal_->saved();
        journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    };
    pageCommands_->drawingArea = [this] { return scroll_->viewport()->size(); };
    pageCommands_->screenModes = [] { return PageCommands::displayModes(); };
    connect(session_.get(), &RecordingSession::totalTimeMoved, this,
            [this] { pageCommands_->recordingTick(); });

    auto* dock = new QDockWidget(QCoreApplication::translate("MainForm", "课件小节列表"), this);
    dock->setObjectName(QStringLiteral("dockPages"));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    pageList_ = new PageListPanel(*document_, dock);
    dock->setWidget(pageList_);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(pageList_, &PageListPanel::pageClicked, this,
            [this](int index) { pageCommands_->switchTo(index); });
    connect(document_.get(), &LessonDocument::pagesChanged, this, &TmainForm::updateActions);
    connect(document_.get(), &LessonDocument::currentChanged, this, &TmainForm::updateActions);

    PageCommands& commands = *pageCommands_;
    makeAction(QStringLiteral("actPageNew"), QCoreApplication::translate("MainForm", "新建小节"),
               [&commands] { commands.newPage(); });
    makeAction(QStringLiteral("actPageBatchCreate"),
               QCoreApplication::translate("MainForm", "批量新建小节"),
               [&commands] { commands.batchCreate(); });
    makeAction(QStringLiteral("actPageDelete"), QCoreApplication::translate("MainForm", "删除小节"),
               [&commands] { commands.deletePage(); });
    makeAction(QStringLiteral("actPageUp"), QCoreApplication::translate("MainForm", "上移"),
               [&commands] { commands.moveUp(); });
    makeAction(QStringLiteral("actPageDown"), QCoreApplication::translate("MainForm", "下移"),
               [&commands] { commands.moveDown(); });
    makeAction(QStringLiteral("actPageUpdate"), QCoreApplication::translate("MainForm", "小节名称"),
               [&commands] { commands.renamePage(); });
    makeAction(QStringLiteral("actPageConfig"),
               QCoreApplication::translate("MainForm", "小节画布属性"),
               [&commands] { commands.pageCanvas(); });
    makeAction(QStringLiteral("ItemPageFormAutoSize"),
               QCoreApplication::translate("MainForm", "小节画布自动尺寸"),
               [&commands] { commands.autoSize(); });
    makeAction(QStringLiteral("actPageBGImage"),
               QCoreApplication::translate("MainForm", "背景编辑"),
               [&commands] { commands.backgroundPicture(); });
    makeAction(QStringLiteral("actPageMerge"), QCoreApplication::translate("MainForm", "导入小节"),
               [&commands] { commands.importPages(); });
    makeAction(QStringLiteral("actPageResource"),
               QCoreApplication::translate("MainForm", "资源编辑器"),
               [this] { showResourceEditor(); });
    makeAction(QStringLiteral("actReRecord"), QCoreApplication::translate("MainForm", "小节重录"),
               [this, &commands] {
                   if (commands.reRecord())
                       chooseTool(ToolCode::DefaultMouse);
               });
    makeAction(QStringLiteral("actForward"), QCoreApplication::translate("MainForm", "上一页"),
               [&commands] { commands.previousPage(); });
    makeAction(QStringLiteral("actNext"), QCoreApplication::translate("MainForm", "下一页"),
               [&commands] { commands.nextPage(); });
    QAction* show = makeAction(QStringLiteral("actPageShow"),
                               QCoreApplication::translate("MainForm", "课件小节列表"), {});
    show->setCheckable(true);
    show->setChecked(true);
    connect(show, &QAction::toggled, dock, &QDockWidget::setVisible);
    connect(dock, &QDockWidget::visibilityChanged, show, [show, dock] {
        if (!dock->isHidden() != show->isChecked())
            show->setChecked(!dock->isHidden());
    });

    // Previous/next and the page-number box beside the page time.
    if (auto* bottom = findChild<QToolBar*>(QStringLiteral("panelToolbarBottom2"))) {
        bottom->addSeparator();
        bottom->addAction(action(QStringLiteral("actForward")));
        bottom->addAction(action(QStringLiteral("actNext")));
        pageIndexBox_ = new QLineEdit(bottom);
        pageIndexBox_->setObjectName(QStringLiteral("ePageIndex"));
        pageIndexBox_->setToolTip(QCoreApplication::translate("MainForm", "输入页码按回车跳转"));
        pageIndexBox_->setPlaceholderText(
            QCoreApplication::translate("MainForm", "输入页码按回车跳转"));
        pageIndexBox_->setFixedWidth(130);
        bottom->addWidget(pageIndexBox_);
        connect(pageIndexBox_, &QLineEdit::returnPressed, this, [this] {
            if (pageCommands_->goToPage(pageIndexBox_->text()))
                view_->setFocus(Qt::OtherFocusReason);
        });
    }

    // The page on the canvas shows what it holds in the list as soon as a
    // gesture ends or a recording stops, not only once it is left; changes
    // that come together are drawn once, when the window is next idle.
    currentThumbnailTimer_ = new QTimer(this);
    currentThumbnailTimer_->setSingleShot(true);
    currentThumbnailTimer_->setInterval(0);
    connect(currentThumbnailTimer_, &QTimer::timeout, this,
            [this] { pageCommands_->refreshThumbnail(document_->current()); });
    connect(view_, &CanvasView::toolMayHaveChanged, currentThumbnailTimer_,
            qOverload<>(&QTimer::start));
    connect(session_.get(), &RecordingSession::recordingChanged, currentThumbnailTimer_,
            qOverload<>(&QTimer::start));

    thumbnailTimer_ = new QTimer(this);
    thumbnailTimer_->setInterval(0);
    connect(thumbnailTimer_, &QTimer::timeout, this, &TmainForm::nextThumbnail);
    // Work on the window's thread lets the event loop turn to repaint; the
    // thumbnails wait for its end instead of being drawn inside it.
    connect(busy_, &BusyIndicator::shownForWork, this, [this] {
        if (!thumbnailTimer_->isActive())
            return;
        thumbnailTimer_->stop();
        thumbnailsHeld_ = true;
    });
    connect(busy_, &BusyIndicator::hiddenAfterWork, this, [this] {
        if (!thumbnailsHeld_)
            return;
        thumbnailsHeld_ = false;
        thumbnailTimer_->start();
    });
    createPageMenu();
}

void TmainForm::createPageMenu()
{
    // "(&P)": the menu opens from the keyboard with Alt+P.
    QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("MainForm", "小节(&P)"));
    menu->setObjectName(QStringLiteral("MenuPages"));
    for (const char* name :
         {"actPageNew", "actPageBatchCreate", "actPageDelete", "", "actPageUp", "actPageDown",
          "actPageUpdate", "", "actPageConfig", "ItemPageFormAutoSize", "actPageBGImage", "",
          "actPageMerge", "actReRecord", "", "actForward", "actNext", "actPageShow"}) {
        if (*name)
            menu->addAction(action(QLatin1String(name)));
        else
            menu->addSeparator();
    }
}

// Does nothing until createPages has made the commands. Afterwards PageCommands answers for the
// rules that depend on pages, and the session for those that depend on recording alone.
void TmainForm::updatePageActions()
{
    if (!pageCommands_)
        return;
    const PageCommands& commands = *pageCommands_;
    const bool stopped = !session_->isRecording();
    action(QStringLiteral("actPageDelete"))->setEnabled(commands.canDelete());
    action(QStringLiteral("actPageUp"))->setEnabled(commands.canMove());
    action(QStringLiteral("actPageDown"))->setEnabled(commands.canMove());
    action(QStringLiteral("actForward"))->setEnabled(commands.hasPrevious());
    action(QStringLiteral("actNext"))->setEnabled(commands.hasNext());
    action(QStringLiteral("actReRecord"))->setEnabled(stopped);
    action(QStringLiteral("actPageResource"))->setEnabled(commands.canEditResources());
    action(QStringLiteral("actPageMerge"))->setEnabled(stopped);
    action(QStringLiteral("actPageConfig"))->setEnabled(stopped);
    action(QStringLiteral("ItemPageFormAutoSize"))->setEnabled(stopped);
}

// The check is repeated here although updatePageActions disables the command, so a direct call
// keeps to the same rule.
void TmainForm::showResourceEditor()
{
    if (!pageCommands_->canEditResources())
        return;
    // What is on the canvas goes into the document first; the editor works on the document and
    // would otherwise show the page as last stored.
    pageCommands_->storeCurrentPage();
    PageResources resources(*document_);
    TResourceEditorForm form(resources, this);
    // The form hands its long work to the window, which shows the busy indicator for just that
    // time and passes the result back.
    form.busy = [this](const std::function<bool()>& work) {
        const BusyIndicator::Scope busy(busy_);
        return work();
    };
    form.exec();
    // The current page has to be loaded onto the canvas again, while for others a new thumbnail is
    // enough. With page 2 current and pages 0 and 2 changed, page 0 gets a thumbnail and page 2 is
    // reloaded.
    for (int index : form.changedPages()) {
        if (index == document_->current())
            pageCommands_->reloadCurrent();
        else
            pageCommands_->refreshThumbnail(index);
    }
}

std::vector<std::shared_ptr<TStreamZLibListV3>> TmainForm::pages() const
{
    return document_->containers();
}

// The canvas holds another page (or the same one set up again).
void TmainForm::pageShown()
{
    // During a recording the new page opens with the ballpoint pen, so writing can go on at once;
    // otherwise the default mouse tool is chosen. Either way the tool is set before the page is
    // shown.
    if (session_->isRecording())
        choosePen(PenKind::Ballpoint);
    else
        chooseTool(ToolCode::DefaultMouse);
    showPage();
}

// The page's journal waits with the page while another one is recorded.
void TmainForm::pageLeaving(int index)
{
    checkEdits();
    pageJournals_[document_->entry(index).number] = std::move(journal_);
    journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
}

void TmainForm::pageEntered(int index)
{
    // The media, attachments, links and movie of the page come back over it.
    if (PageObjectWindows* objects = objectWindows())
        objects->restore(*document_->entry(index).page, index);
    const auto found = pageJournals_.find(document_->entry(index).number);
    if (found == pageJournals_.end()) {
        journal_ = std::make_unique<CanvasJournal>(journalFolder(), env_.version);
    } else {
        journal_ = std::move(found->second);
        pageJournals_.erase(found);
    }
    takePageBaseline();
}

void TmainForm::adoptPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages)
{
    session_->stop();
    pageJournals_.clear();
    lessonJournals_.clear();
    {
        // The list is built once at the end, not once per page.
        const QSignalBlocker quiet(document_.get());
        document_->clear();
        appendPages(pages);
    }
    emit document_->pagesChanged();
    emit document_->currentChanged(document_->current());
    // The course's total time goes on from the recorded lengths of its pages.
    qint64 seconds = 0;
    for (const auto& page : pages)
        seconds += std::max<qint64>(page->Entry.duration(), 0);
    session_->setTotalTimeMs(seconds * 1000);
    startThumbnails();
}

// Adds the pages behind those already there and sets whether each has been recorded. adoptPages
// calls it on an emptied document.
void TmainForm::appendPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages)
{
    for (const auto& page : pages) {
        // The stored title is kept as it is, even one longer than the editor
        // lets a teacher type, so that saving does not change it.
        QString name = page->Entry.title();
        // A title that is empty or all blanks is replaced by a proposed one, numbered by the place
        // the page will take: with three pages present, the next gets number 4.
        if (name.trimmed().isEmpty())
            name = LessonDocument::proposedName(document_->count() + 1);
        // A negative index means the page was not taken. The loop ends there, and the remaining
        // pages are not tried.
        const int index = pageCommands_->appendPage(page, name);
        if (index < 0)
            break;
        // A page counts as recorded when it has an audio stream with at least one byte in it.
        document_->setRecorded(index, page->AudioStream && page->AudioStream->size() > 0);
    }
}

// The thumbnails of a lesson just opened are drawn one page at a time while
// the window is idle, so that opening costs what reading the file costs.
void TmainForm::startThumbnails()
{
    nextThumbnail_ = 0;
    if (!pageCommands_->thumbnailsOn())
        return;
    if (busy_->depth() > 0)
        thumbnailsHeld_ = true; // the open still runs
    else
        thumbnailTimer_->start();
}

// Handles one timer tick and draws at most one thumbnail. With three pages of which the middle one
// is already drawn, the first tick draws page 0, the second page 2, and the third stops the timer.
void TmainForm::nextThumbnail()
{
    // Pages that got a thumbnail some other way are passed over. The index is checked before the
    // entry is read, which keeps the loop from reading past the last page.
    while (document_->contains(nextThumbnail_) &&
           !document_->entry(nextThumbnail_).thumbnail.isNull())
        ++nextThumbnail_;
    if (!document_->contains(nextThumbnail_)) {
        // With an interval of 0 the timer would otherwise go on firing without end and keep the
        // processor busy.
        thumbnailTimer_->stop();
        return;
    }
    // The position moves on whatever the outcome, so a page whose thumbnail stays null is not
    // tried again and again.
    pageCommands_->refreshThumbnail(nextThumbnail_++);
}

} // namespace lsn::authoring
