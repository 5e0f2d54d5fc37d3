// Undo and redo in the editor window: strokes, objects and page commands
// made while no recording runs are taken back and done again, the saved
// file and the crash journal follow, and the modified mark returns with the
// lesson to what its file holds. While a recording runs nothing is undone.
#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/JournalRestore.h"
#include "os/UserFolders.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::TmainForm;

QStringList journalFiles()
{
    return QDir(stateDirectory()).entryList({QStringLiteral("*.lsnj")}, QDir::Files);
}

// The saved lesson: its pages' titles and the first page's events.
struct Saved
{
    QStringList titles;
    QByteArray firstEvents;
    int firstResources = 0;
};

Saved savedLesson(const QString& path)
{
    TStreamZLibListV3ListV3 file;
    Saved saved;
    if (file.LoadFromFile(path) < 0)
        return saved;
    for (const auto& page : file.Pages)
        saved.titles << page->Entry.title();
    if (!file.Pages.empty()) {
        const auto& first = file.Pages.front();
        first->ParseBlob();
        if (first->EventStream)
            saved.firstEvents = first->EventStream->bytes();
        saved.firstResources = first->resourceCount();
    }
    return saved;
}

class UndoTest : public ::testing::Test, public EditorFixture
{
protected:
    QAction* act(const char* name) { return window->action(QLatin1String(name)); }
    QByteArray events() { return window->canvas().eventStream().bytes(); }
    void line(QPoint from, QPoint to)
    {
        act("actsbLine")->trigger();
        drag(window->canvasView(), {from, to});
    }
    QStringList names()
    {
        QStringList list;
        for (int i = 0; i < window->document().count(); ++i)
            list << window->document().entry(i).name;
        return list;
    }
    Saved save()
    {
        const QString path = dir.file(QStringLiteral("undo.lsn"));
        dialogs.answers = {path};
        EXPECT_TRUE(window->saveCourseware());
        return savedLesson(path);
    }
};

// Two strokes: undo takes the second back from the page and from the saved
// file, redo brings it back; undoing to what was saved clears the mark.
TEST_F(UndoTest, StrokeUndoneAndRedoneFollowsTheFileAndTheMark)
{
    EXPECT_FALSE(act("actUndo")->isEnabled());
    line({20, 20}, {80, 60});
    const QByteArray first = events();
    save();
    EXPECT_FALSE(window->isModified());
    EXPECT_TRUE(act("actUndo")->isEnabled()) << "a save keeps the history";

    line({100, 100}, {200, 40});
    const QByteArray both = events();
    ASSERT_NE(both, first);
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("undo.lsn*")));

    act("actUndo")->trigger();
    EXPECT_EQ(events(), first);
    EXPECT_FALSE(window->isModified()) << "back to what the file holds";
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("undo.lsn —")));
    EXPECT_TRUE(journalFiles().isEmpty()) << "nothing unsaved is left to bring back";
    EXPECT_TRUE(act("actRedo")->isEnabled());

    act("actRedo")->trigger();
    EXPECT_EQ(events(), both);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(save().firstEvents, both);

    act("actUndo")->trigger();
    act("actUndo")->trigger();
    EXPECT_TRUE(save().firstEvents.isEmpty());
    EXPECT_FALSE(act("actUndo")->isEnabled());
}

// An undone stroke is not what the journal brings back after a crash.
TEST_F(UndoTest, UndoneStrokeIsNotRestoredAfterACrash)
{
    line({20, 20}, {80, 60});
    const QByteArray first = events();
    line({100, 100}, {200, 40});
    act("actUndo")->trigger();
    ASSERT_EQ(events(), first);
    window.reset(); // as a crash leaves it: the journal stays

    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.ticks = &clock;
    environment.version = QStringLiteral("0.1.0");
    window = std::make_unique<TmainForm>(std::move(environment));
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(window->offerJournalRestore());
    EXPECT_EQ(events(), first);
}

// A picture placed, then deleted: each is taken back and done again on the
// canvas and in the saved file.
TEST_F(UndoTest, PictureInsertAndDeleteAreUndone)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = dir.file(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(path));
    dialogs.answers = {path};
    act("N50")->trigger(); // "插入图片"
    ASSERT_EQ(window->canvas().objectTags().size(), 1u);
    act("actDeleteLayer")->trigger();
    ASSERT_TRUE(window->canvas().objectTags().empty());

    act("actUndo")->trigger(); // the deletion
    EXPECT_EQ(window->canvas().objectTags().size(), 1u);
    EXPECT_GT(qRed(window->canvas().composite().pixel(20, 15)), 200);
    EXPECT_EQ(save().firstResources, 1);

    act("actUndo")->trigger(); // the insertion
    EXPECT_TRUE(window->canvas().objectTags().empty());
    EXPECT_EQ(save().firstResources, 0);

    act("actRedo")->trigger();
    EXPECT_EQ(window->canvas().objectTags().size(), 1u);
    EXPECT_EQ(save().firstResources, 1);
}

// An attachment's window over the page goes and comes back with its step.
TEST_F(UndoTest, AttachmentInsertIsUndone)
{
    QFile sheet(dir.file(QStringLiteral("sheet.txt")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("worksheet");
    sheet.close();
    dialogs.answers = {sheet.fileName()};
    act("actsbFileObj")->trigger(); // "插入附件..."
    ASSERT_EQ(window->objectWindows()->attachmentPanels().size(), 1u);
    // The window compares once the command is done.
    ASSERT_TRUE(waitUntil([&] { return act("actUndo")->isEnabled(); }));
    act("actUndo")->trigger();
    EXPECT_TRUE(window->objectWindows()->attachmentPanels().empty());
    EXPECT_EQ(save().firstResources, 0);
    act("actRedo")->trigger();
    EXPECT_EQ(window->objectWindows()->attachmentPanels().size(), 1u);
    EXPECT_EQ(save().firstResources, 1);
}

// Each page command is one step: undo gives the pages as they were (and the
// saved file holds them so), redo as the command left them.
TEST_F(UndoTest, PageCommandsAreUndoneAndRedone)
{
    pageDialogs.names = {authoring::PageNameAnswer{false, QStringLiteral("B"), 0},
                         authoring::PageNameAnswer{false, QStringLiteral("C"), 0}};
    act("actPageNew")->trigger();
    act("actPageNew")->trigger();
    line({20, 20}, {80, 60}); // on C
    const QByteArray onC = events();
    ASSERT_EQ(names(),
              (QStringList{QStringLiteral("第 1 节"), QStringLiteral("B"), QStringLiteral("C")}));

    struct Case
    {
        const char* what;
        std::function<void()> command;
        QStringList after;
    };
    const QString first = QStringLiteral("第 1 节");
    const std::vector<Case> cases = {
        {"move up",
         [&] { act("actPageUp")->trigger(); },
         {first, QStringLiteral("C"), QStringLiteral("B")}},
        {"rename",
         [&] {
             pageDialogs.names = {authoring::PageNameAnswer{false, QStringLiteral("D"), 0}};
             act("actPageUpdate")->trigger();
         },
         {first, QStringLiteral("B"), QStringLiteral("D")}},
        {"delete",
         [&] {
             prompter.yesNoAnswers = {true};
             act("actPageDelete")->trigger();
         },
         {first, QStringLiteral("B")}},
        {"new",
         [&] {
             pageDialogs.names = {authoring::PageNameAnswer{false, QStringLiteral("E"), 0}};
             act("actPageNew")->trigger();
         },
         {first, QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E")}},
    };
    const QStringList before = names();
    for (const Case& c : cases) {
        window->pageCommands().switchTo(2);
        c.command();
        ASSERT_EQ(names(), c.after) << c.what;
        act("actUndo")->trigger();
        EXPECT_EQ(names(), before) << c.what;
        EXPECT_EQ(save().titles, before) << c.what;
        act("actRedo")->trigger();
        EXPECT_EQ(names(), c.after) << c.what;
        EXPECT_EQ(save().titles, c.after) << c.what;
        act("actUndo")->trigger();
        ASSERT_EQ(names(), before) << c.what;
    }
    // Page C came back through all of it with its stroke.
    window->pageCommands().switchTo(2);
    EXPECT_EQ(events(), onC);
}

// A recording's records are timed against its voice: while it runs undo
// and redo are off, and what came before it is not taken back afterwards.
TEST_F(UndoTest, NothingIsUndoneWhileOrAcrossARecording)
{
    line({20, 20}, {80, 60});
    ASSERT_TRUE(act("actUndo")->isEnabled());
    window->record();
    ASSERT_TRUE(window->session().isRecording());
    EXPECT_FALSE(act("actUndo")->isEnabled());
    EXPECT_FALSE(act("actRedo")->isEnabled());
    drag(window->canvasView(), {{100, 100}, {150, 120}});
    const QByteArray recorded = events();
    window->undo();
    EXPECT_EQ(events(), recorded);
    window->stop();
    EXPECT_FALSE(act("actUndo")->isEnabled());
    window->undo();
    EXPECT_EQ(events(), recorded);
    EXPECT_TRUE(window->isModified());
}

TEST_F(UndoTest, EditMenuStartsWithUndoAndRedo)
{
    auto* edit = window->menuBar()->findChild<QMenu*>(QStringLiteral("MenuEdit"));
    ASSERT_TRUE(edit);
    const QList<QAction*> items = edit->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("撤销"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(items[1]->text(), QStringLiteral("重做"));
    EXPECT_TRUE(items[1]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    EXPECT_TRUE(items[1]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
}

} // namespace
} // namespace lsn::test
