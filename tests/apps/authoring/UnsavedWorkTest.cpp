// Unsaved work in the editor window: the modified mark in the title, the
// question before the lesson goes (closing, "退出", opening, "新建") and the
// journal of edits made while no recording runs.
#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/shell/ShellParts.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/JournalRestore.h"
#include "os/UserFolders.h"
#include "support/CoursewareBuilder.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::TmainForm;
using Answer = Prompter::Answer;

QStringList journals()
{
    return QDir(stateDirectory()).entryList({QStringLiteral("*.lsnj")}, QDir::Files);
}

int savedPages(const QString& path)
{
    TStreamZLibListV3ListV3 saved;
    return saved.LoadFromFile(path) < 0 ? -1 : static_cast<int>(saved.Pages.size());
}

class UnsavedWorkTest : public ::testing::Test, public EditorFixture
{
protected:
    QAction* act(const char* name) { return window->action(QLatin1String(name)); }
    // A ballpoint stroke on a page without voice, no recording running.
    void stroke()
    {
        act("actsbLine")->trigger();
        drag(window->canvasView(), {{20, 20}, {80, 60}});
        ASSERT_GT(window->canvas().eventStream().size(), 0);
        ASSERT_FALSE(window->session().isRecording());
    }
    QString program() const { return QStringLiteral("Lumo课件制作平台V0.1.0.0"); }
};

// The title names the file and marks unsaved work; a stroke, a new page and
// a renamed page each make the lesson unsaved, the save settles it.
TEST_F(UnsavedWorkTest, TitleShowsTheFileAndTheModifiedMark)
{
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), program());
    stroke();
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("未命名* — ") + program());

    dialogs.answers = {dir.file(QStringLiteral("lesson.lsn"))};
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("lesson.lsn — ") + program());

    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"new page", [&] { act("actPageNew")->trigger(); }},
        {"rename",
         [&] {
             pageDialogs.names = {authoring::PageNameAnswer{false, QStringLiteral("B"), 0}};
             act("actPageUpdate")->trigger();
         }},
        {"stroke", [&] { stroke(); }},
    };
    for (const auto& [what, edit] : edits) {
        edit();
        EXPECT_TRUE(window->isModified()) << what;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("lesson.lsn* — ") + program()) << what;
        ASSERT_TRUE(window->saveCourseware());
        EXPECT_FALSE(window->isModified()) << what;
    }

    // An opened lesson starts without the mark.
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(dir.file(QStringLiteral("lesson.lsn"))));
    EXPECT_FALSE(other.window->isModified());
    EXPECT_EQ(other.window->windowTitle(), QStringLiteral("lesson.lsn — ") + program());
}

// Looking through an opened lesson changes nothing: pages with pictures
// and strokes are handed back on every switch exactly as the file has them.
TEST_F(UnsavedWorkTest, SwitchingThroughAnOpenedLessonLeavesItSaved)
{
    QImage picture(QSize(40, 30), QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = dir.file(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(picturePath));
    stroke();
    ASSERT_TRUE(window->insertPictureFile(picturePath, PictureMode::Compressed));
    act("actPageNew")->trigger();
    stroke();
    const QString path = dir.file(QStringLiteral("looked.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());

    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    for (const int page : {1, 0, 1})
        other.window->pageCommands().switchTo(page);
    EXPECT_FALSE(other.window->isModified());
    EXPECT_TRUE(journals().isEmpty());
}

// A page whose drawing outlasts its open (the largest page, its budget's
// worth of the widest segments, all at second 0 on a page that says it lasts
// a second) is no unsaved work once it has been drawn to its end. A quit that
// stops its drawing while another page holds unsaved work saves that work
// and stores the unfinished page as its file holds it, length and records.
TEST_F(UnsavedWorkTest, AHeavyPageDrawnOrStoppedByAQuitIsNoEdit)
{
    const QByteArray heavy = heavyPenEvents(100000);
    CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节"));
    builder.page(QStringLiteral("重"), 4096, 2048).events(heavy).duration(1);
    const QString path = dir.file(QStringLiteral("heavy.lsn"));
    ASSERT_TRUE(builder.save(path));

    ASSERT_TRUE(window->openCourseware(path));
    window->pageCommands().switchTo(1);
    ASSERT_TRUE(window->canvas().isDrawingPage());
    // The patience is for sanitizer builds, where the page draws for long.
    ASSERT_TRUE(waitUntil([&] { return !window->pageCommands().isDrawing(); }, 600000));
    EXPECT_FALSE(window->canvas().isDrawingPage());
    EXPECT_FALSE(window->isModified());

    openWindow();
    ASSERT_TRUE(window->openCourseware(path));
    stroke();
    const QByteArray firstPage = window->canvas().eventStream().bytes();
    window->pageCommands().switchTo(1);
    ASSERT_TRUE(window->canvas().isDrawingPage());
    prompter.yesNoCancelAnswers = {Answer::Yes};
    window->requestQuit();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(prompter.questions, QStringList{TmainForm::saveChangesQuestion()});
    EXPECT_TRUE(window->canvas().isDrawingPage()) << "left unfinished";
    TStreamZLibListV3ListV3 saved;
    ASSERT_EQ(saved.LoadFromFile(path), 2);
    ASSERT_GE(saved.Pages[0]->ParseBlob(), 0);
    ASSERT_GE(saved.Pages[1]->ParseBlob(), 0);
    EXPECT_EQ(saved.Pages[0]->EventStream->bytes(), firstPage);
    EXPECT_EQ(saved.Pages[1]->EventStream->bytes(), heavy);
    EXPECT_EQ(saved.Pages[1]->Entry.duration(), 1);
}

// Each way the lesson goes asks about unsaved work: 取消 keeps it, 否 throws
// it away with its journal, 是 saves it first; a recording ends with the
// answer. With nothing unsaved no question about saving is asked.
TEST_F(UnsavedWorkTest, EveryWayOutAsksOnlyWhenWorkIsUnsaved)
{
    const QString other = dir.file(QStringLiteral("other.lsn"));
    {
        EditorFixture maker;
        maker.dialogs.answers = {other};
        ASSERT_TRUE(maker.window->saveCourseware());
    }
    struct Way
    {
        const char* name;
        std::function<void(EditorFixture&)> go;
        // Whether the lesson shown went (closed window, other lesson).
        std::function<bool(EditorFixture&)> gone;
    };
    const std::vector<Way> ways = {
        {"close", [](EditorFixture& f) { f.window->close(); },
         [](EditorFixture& f) { return !f.window->isVisible(); }},
        {"退出", [](EditorFixture& f) { f.window->action(QStringLiteral("ItemExit"))->trigger(); },
         [](EditorFixture& f) { return !f.window->isVisible(); }},
        {"open",
         [&](EditorFixture& f) {
             f.dialogs.answers.push_front(other); // before the save's name
             f.window->action(QStringLiteral("actOpen"))->trigger();
         },
         [&](EditorFixture& f) { return f.window->fileName() == other; }},
        {"新建", [](EditorFixture& f) { f.window->action(QStringLiteral("actNew"))->trigger(); },
         [](EditorFixture& f) { return f.window->canvas().eventStream().size() == 0; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const auto& [answer, recording] :
             std::vector<std::pair<Answer, bool>>{{Answer::Cancel, false},
                                                  {Answer::No, false},
                                                  {Answer::Yes, false},
                                                  {Answer::No, true},
                                                  {Answer::Yes, true}}) {
            SCOPED_TRACE(recording ? "recording" : "stopped");
            EditorFixture f;
            const QString path = f.dir.file(QStringLiteral("work.lsn"));
            if (recording)
                f.window->record();
            f.window->action(QStringLiteral("actsbLine"))->trigger();
            drag(f.window->canvasView(), {{20, 20}, {80, 60}});
            ASSERT_TRUE(f.window->isModified());
            ASSERT_EQ(journals().size(), 1) << "the stroke is journalled";
            f.prompter.yesNoCancelAnswers = {answer};
            f.prompter.yesNoAnswers = {true}; // "退出软件吗？", should it come
            f.dialogs.answers = {path};
            way.go(f);
            EXPECT_EQ(f.prompter.questions, QStringList{TmainForm::saveChangesQuestion()});
            EXPECT_EQ(way.gone(f), answer != Answer::Cancel);
            EXPECT_EQ(QFileInfo::exists(path), answer == Answer::Yes);
            if (answer == Answer::Yes) {
                EXPECT_EQ(savedPages(path), 1);
            }
            EXPECT_EQ(journals().size(), answer == Answer::Cancel ? 1 : 0);
            EXPECT_FALSE(f.window->session().isRecording() && answer != Answer::Cancel);
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(f.window->isModified());
            }
        }
        // Nothing unsaved: no question about saving.
        EditorFixture f;
        f.prompter.yesNoAnswers = {true};
        f.dialogs.answers = {other};
        way.go(f);
        EXPECT_TRUE(way.gone(f));
        EXPECT_FALSE(f.prompter.questions.contains(TmainForm::saveChangesQuestion()));
    }
}

// A window that goes away without saving (as a crash would) after strokes
// made without recording leaves their journal; the next window restores them.
TEST_F(UnsavedWorkTest, StrokesWithoutRecordingSurviveACrash)
{
    stroke();
    drag(window->canvasView(), {{100, 100}, {140, 90}});
    const QByteArray events = window->canvas().eventStream().bytes();
    window.reset();
    ASSERT_EQ(journals().size(), 1);

    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.ticks = &clock;
    environment.version = QStringLiteral("0.1.0");
    window = std::make_unique<TmainForm>(std::move(environment));
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(window->offerJournalRestore());
    EXPECT_EQ(prompter.questions.value(0), restoreRecordingQuestion());
    EXPECT_EQ(window->canvas().eventStream().bytes(), events);
    EXPECT_TRUE(window->isModified()) << "a restored page is in no file yet";

    dialogs.answers = {dir.file(QStringLiteral("restored.lsn"))};
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_TRUE(journals().isEmpty());
}

} // namespace
} // namespace lsn::test
