#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/JournalRestore.h"
#include "os/SingleInstance.h"
#include "os/UserFolders.h"
#include "support/CoursewareBuilder.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace lsn::test {
namespace {

using authoring::TmainForm;

// GoogleTest builds a new object for each test, so each starts with a new window and empty
// folders. The accessors ask the window on each call and keep no pointer, because a test may
// replace the window halfway.
class MainFormTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    authoring::CanvasView* view() { return window->canvasView(); }
    QString panel(int i) { return window->statusPanelText(i); }
};

TEST(EditorStartup, SecondInstanceIsWarnedAndTheFirstKeepsItsLock)
{
    UserFoldersGuard folders;
    ScriptedPrompter prompter;
    SingleInstance first;
    ASSERT_TRUE(authoring::claimOnlyInstance(first, prompter));
    EXPECT_TRUE(prompter.messages.empty());

    // Two objects in one process are enough to play two running programs: the second claim is
    // refused while the first is held.
    SingleInstance second;
    EXPECT_FALSE(authoring::claimOnlyInstance(second, prompter));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("请不要重复打开(Lumo课件制作平台) ^_^"));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(first.isHeld());
}

// Help and version are printed and the program ends, as the player and the
// command-line tool do; a mistyped option is not taken for a file name.
TEST(EditorStartup, HelpAndVersionEndBeforeAnyWindow)
{
    TempDir dir;
    const QString lesson = dir.file(QStringLiteral("-lesson.lsn"));
    writeFile(lesson, QByteArray("any bytes"));
    struct Row
    {
        QString argument;
        bool run;
        int exitCode;
        const char* output;      // contained in standard output
        const char* errorOutput; // contained in standard error
    };
    const Row rows[] = {
        {QStringLiteral("--help"), false, 0, "Usage: lsnProject", ""},
        {QStringLiteral(" -h "), false, 0, "Usage: lsnProject", ""},
        {QStringLiteral("--version"), false, 0, "lsnProject 1.2.3", ""},
        {QStringLiteral("--verison"), false, 2, "", "unknown option: --verison"},
        {QString(), true, 0, "", ""},
        {lesson, true, 0, "", ""},
        {dir.file(QStringLiteral("new lesson.lsn")), true, 0, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument.toStdString());
        const auto decision =
            authoring::decideEditorCommandLine(row.argument, QStringLiteral("1.2.3"));
        EXPECT_EQ(decision.run, row.run);
        EXPECT_EQ(decision.exitCode, row.exitCode);
        EXPECT_TRUE(decision.output.contains(QString::fromUtf8(row.output)));
        EXPECT_TRUE(decision.errorOutput.contains(QString::fromUtf8(row.errorOutput)));
        EXPECT_EQ(decision.output.isEmpty() && decision.errorOutput.isEmpty(), row.run);
    }
}

TEST_F(MainFormTest, StartsWithOneDefaultPageReadyToRecord)
{
    // The fixture passes "0.1.0" as the version; the title adds the V and a fourth part.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumo课件制作平台V0.1.0.0"));
    EXPECT_EQ(panel(0), QStringLiteral("状态：准备"));
    EXPECT_EQ(panel(2), QStringLiteral("时间：00:00:00"));
    EXPECT_EQ(panel(3), QStringLiteral("画布：900 x 600"));
    EXPECT_EQ(window->recordCaption(), QStringLiteral("开始录制"));
    EXPECT_EQ(view()->image().size(), QSize(900, 600));
    EXPECT_EQ(window->pages().size(), 1u);
    EXPECT_EQ(canvas().tools().penWidth, 3);
    EXPECT_EQ(canvas().tools().colorIndex, 13);
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
}

TEST_F(MainFormTest, RecordAndStopByKeysShowTheirCaptionsAndStatus)
{
    QTest::keyClick(view(), Qt::Key_R);
    ASSERT_TRUE(window->session().isRecording());
    EXPECT_EQ(window->recordCaption(), QStringLiteral("停止录制"));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("ItemRecordPause"))->text(),
              QStringLiteral("停止录制 (快捷键S)"));
    EXPECT_EQ(panel(0), QStringLiteral("状态：正在录制..."));
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::Pen) << "recording takes up the pen";
    EXPECT_FALSE(window->action(QStringLiteral("actRecord"))->isEnabled());
    // No sound server here: the capture's notice, and time goes on.
    EXPECT_NE(window->findChild<QMessageBox*>(QStringLiteral("CaptureNotice")), nullptr);

    window->session().tick();
    window->session().tick();
    EXPECT_EQ(panel(2), QStringLiteral("时间：00:00:02"));
    EXPECT_EQ(window->pageTimeText(), QStringLiteral("00:00:02"));

    QTest::keyClick(view(), Qt::Key_R); // already recording: nothing
    EXPECT_TRUE(window->session().isRecording());
    QTest::keyClick(view(), Qt::Key_S);
    EXPECT_FALSE(window->session().isRecording());
    EXPECT_EQ(window->recordCaption(), QStringLiteral("开始录制"));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("ItemRecordPause"))->text(),
              QStringLiteral("开始录制 (快捷键R)"));
    EXPECT_EQ(panel(0), QStringLiteral("状态：录制完毕"));
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
}

// A microphone that does not open says so in a box that leaves the window
// working: what the teacher draws while it shows is recorded, stamped with
// the seconds the recording timer counts.
TEST_F(MainFormTest, StrokesDrawnWhileTheMicrophoneFailureShowsAreKept)
{
    QTest::keyClick(view(), Qt::Key_R);
    ASSERT_TRUE(window->session().isRecording());
    auto* notice = window->findChild<QMessageBox*>(QStringLiteral("CaptureNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(
        QStringLiteral("录音设备打开失败，请检查录音设备及驱动是否正常（错误代码 ")));
    EXPECT_EQ(notice->icon(), QMessageBox::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(notice->isModal());
    EXPECT_TRUE(messageTexts().isEmpty()) << "nothing waits for an answer";

    drag(view(), {{60, 60}, {140, 60}});
    window->session().tick();
    drag(view(), {{60, 90}, {140, 90}});
    EXPECT_TRUE(notice->isVisible());
    std::vector<int> penSeconds;
    for (const EventRecord& record : recordsOf(canvas().eventStream()))
        if (record.kind == 0)
            penSeconds.push_back(record.time);
    EXPECT_EQ(penSeconds, (std::vector<int>{0, 1}));
    QTest::keyClick(view(), Qt::Key_S);
}

TEST_F(MainFormTest, RecordControlFollowsTheRecordFileType)
{
    // The setting is written straight to the store after the window was built, so the control has
    // to read it when it is used. With "XYZ" there it starts nothing and keeps its caption.
    window->settings().store().setValue(QStringLiteral("RecordFileType"), QStringLiteral("XYZ"));
    window->recordOrStop();
    EXPECT_FALSE(window->session().isRecording());
    EXPECT_EQ(window->recordCaption(), QStringLiteral("开始录制"));
}

TEST_F(MainFormTest, KeysInTheOpenTextBoxAreText)
{
    window->chooseTool(ToolCode::Text);
    click(view(), QPoint(100, 80));
    ASSERT_TRUE(view()->textBoxVisible());
    QPlainTextEdit* editor = view()->textEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(100, 80));
    // On the canvas, R and S start and stop recording and 1 takes up a pen. With the box open the
    // same keys must arrive as letters and digits and leave session and tool alone.
    QTest::keyClicks(editor, QStringLiteral("rs12"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("rs12"));
    EXPECT_EQ(canvas().textBox().text, QStringLiteral("rs12"));
    EXPECT_FALSE(window->session().isRecording());
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::Text);

    // Once the box is committed, R records again.
    window->findChild<QWidget*>(QStringLiteral("textCommit"))->setFocus();
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("textCommit")), Qt::LeftButton);
    EXPECT_FALSE(view()->textBoxVisible());
    EXPECT_FALSE(editor->isVisible());
    // Typing leaves no records of its own: the commit writes a single record, kind 17, with the
    // whole text.
    const auto records = recordsOf(canvas().eventStream());
    ASSERT_EQ(kindsOf(records), std::vector<int>{17});
    EXPECT_EQ(records[0].as<TextBlock>()->text, QStringLiteral("rs12"));
    QTest::keyClick(view(), Qt::Key_R);
    EXPECT_TRUE(window->session().isRecording());
}

// The page-number box takes page numbers: R and S typed there still record
// and stop, as everywhere but in the canvas text box.
TEST_F(MainFormTest, RecordKeysActInThePageNumberBox)
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* box = window->pageIndexBox();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == box; }));
    QTest::keyClicks(box, QStringLiteral("2"));
    QTest::keyClick(box, Qt::Key_R, Qt::NoModifier);
    EXPECT_TRUE(window->session().isRecording());
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    QTest::keyClick(box, Qt::Key_S, Qt::NoModifier);
    EXPECT_FALSE(window->session().isRecording());
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    // The tool keys stay digits of the page number there.
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == box; }));
    QTest::keyClicks(box, QStringLiteral("1"));
    EXPECT_EQ(box->text(), QStringLiteral("21"));
}

// "复制" copies what the page shows in the dragged frame to the clipboard;
// it changes nothing on the page, so a recorded page offers it while
// stopped, and no record comes of it.
TEST_F(MainFormTest, AreaCopyPutsTheFramedPixelsOnTheClipboard)
{
    struct ClipboardGuard
    {
        ~ClipboardGuard() { QGuiApplication::clipboard()->clear(); }
    } clipboardGuard;
    window->record();
    window->session().canvas().audioPacketArrived(QByteArray(1625, 'v'));
    drag(view(), {{20, 20}, {120, 20}}); // a stroke to copy
    window->stop();
    ASSERT_FALSE(window->action(QStringLiteral("actsbLine"))->isEnabled());
    QAction* copy = window->action(QStringLiteral("actAreaCopy"));
    ASSERT_TRUE(copy->isEnabled());
    const QByteArray before = canvas().eventStream().bytes();
    QGuiApplication::clipboard()->clear();

    copy->trigger();
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::AreaCopy);
    drag(view(), {{10, 10}, {60, 25}, {110, 40}});
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(100, 30));
    EXPECT_EQ(copied.pixel(50, 10), view()->image().pixel(60, 20)) << "the stroke's pixels";
    EXPECT_NE(copied.pixel(50, 10), copied.pixel(50, 25));
    EXPECT_EQ(canvas().eventStream().bytes(), before);
    NoticePopup* notices = &window->systemNotices();
    EXPECT_EQ(notices->openTexts(), QStringList{QStringLiteral("区域图像已复制")});
    notices->closeAll();

    // A frame of no area copies nothing and hands back the mouse.
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    click(view(), {70, 70});
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(notices->openTexts().isEmpty());
}

TEST_F(MainFormTest, ColourOrWidthWhileNotDrawingTakesUpTheBallpoint)
{
    struct Case
    {
        const char* name;
        ToolCode tool;
        ToolCode after;
    };
    const Case cases[] = {
        {"eraser", ToolCode::Eraser, ToolCode::Pen},
        {"area eraser", ToolCode::AreaEraser, ToolCode::Pen},
        {"default mouse", ToolCode::DefaultMouse, ToolCode::Pen},
        {"line", ToolCode::Line, ToolCode::Line},
    };
    for (const Case& c : cases) {
        window->chooseTool(c.tool);
        window->findChild<QAction*>(QStringLiteral("ButtonColor16"))->trigger();
        EXPECT_EQ(canvas().tools().toolCode, c.after) << c.name;
        EXPECT_EQ(canvas().tools().colorIndex, 16) << c.name;
        if (c.after == ToolCode::Pen) {
            EXPECT_EQ(canvas().tools().penKind, PenKind::Ballpoint) << c.name;
        }
        window->chooseColor(13);

        window->chooseTool(c.tool);
        window->choosePenWidth(8);
        EXPECT_EQ(canvas().tools().toolCode, c.after) << c.name;
        EXPECT_EQ(canvas().tools().penWidth, 8) << c.name;
    }
    EXPECT_EQ(window->settings().colorType(), 13);
    EXPECT_EQ(window->settings().penSize(), 8);

    // On a recorded page, stopped, no pen is taken up: it could draw ink
    // that no record keeps.
    window->record();
    window->session().canvas().audioPacketArrived(QByteArray(1625, 'v'));
    window->stop();
    ASSERT_FALSE(window->action(QStringLiteral("actsbLine"))->isEnabled());
    window->chooseColor(16);
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
}

TEST_F(MainFormTest, CloseQuestionNoKeepsTheWindow)
{
    // The queued false is the answer No. The window then ignores the close event, which makes
    // close() return false and leaves it visible.
    prompter.yesNoAnswers = {false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_EQ(prompter.questions[0], QStringLiteral("退出软件吗？"));

    prompter.yesNoAnswers = {true};
    EXPECT_TRUE(window->close());
}

// The program told to end (a termination signal, from another thread) while
// the window opens a page that would take most of a minute to draw: the
// page's rebuild ends early (its last segment, in another colour, is not
// drawn) and the window quits without the close question.
TEST_F(MainFormTest, TerminationStopsOpeningAHeavyPageAndQuits)
{
    MemoryStream events;
    events.assign(heavyPenEvents(400000, {1024, 512}));
    events.setPosition(events.size());
    AppendRecord(events, 0, PenPoint{1023, 511, 0, 255, 2, 0});
    CoursewareBuilder builder;
    builder.page(QStringLiteral("重"), 1024, 512).events(events.bytes());
    const QString path = dir.file(QStringLiteral("heavy.lsn"));
    ASSERT_TRUE(builder.save(path));
    std::thread quit([this] { window->requestQuit(); });
    window->openCourseware(path);
    quit.join();
    EXPECT_NE(canvas().composite().pixel(512, 256), Palette::rgb(2));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(prompter.questions.empty());
}

// A page that draws for seconds (the largest page, its budget's worth of
// the widest segments corner to corner) is still being drawn when the open
// returns, a slice at a time between the window's events: the window takes
// the quit, the drawing ends at it and the window closes, asking nothing
// about unsaved work (an unfinished page is not one). An ordinary page is
// whole when its open returns.
TEST_F(MainFormTest, AQuitEndsTheDrawingOfAHeavyOpenedPage)
{
    CoursewareBuilder ordinary;
    ordinary.page(QStringLiteral("第 1 节")).events(heavyPenEvents(20, {800, 600}));
    const QString small = dir.file(QStringLiteral("ordinary.lsn"));
    ASSERT_TRUE(ordinary.save(small));
    ASSERT_TRUE(window->openCourseware(small));
    EXPECT_FALSE(canvas().isDrawingPage());

    const QString path = dir.file(QStringLiteral("hostile.lsn"));
    writeFile(path, HostileFiles::cornerToCornerSegments(100000));
    struct Case
    {
        const char* name;
        std::function<void(EditorFixture&)> quit;
    };
    const Case cases[] = {
        {"退出", [](EditorFixture& f) { f.window->action(QStringLiteral("ItemExit"))->trigger(); }},
        {"closing the window",
         [](EditorFixture& f) {
             f.prompter.yesNoAnswers = {true};
             f.window->close();
         }},
        {"a termination signal", [](EditorFixture& f) { f.window->requestQuit(); }},
    };
    for (const Case& c : cases) {
        openWindow();
        prompter.questions.clear();
        ASSERT_TRUE(window->openCourseware(path)) << c.name;
        ASSERT_TRUE(canvas().isDrawingPage()) << c.name;
        QTimer::singleShot(0, window.get(), [this, &c] { c.quit(*this); });
        ASSERT_TRUE(waitUntil([&] {
            return !window->pageCommands().isDrawing() && !window->isVisible();
        })) << c.name;
        EXPECT_FALSE(prompter.questions.contains(authoring::TmainForm::saveChangesQuestion()))
            << c.name;
    }
}

// A refused open shows its message and leaves the page, its records and the
// document's file name as they were.
TEST_F(MainFormTest, OpenThatFailsLeavesTheDocumentUntouched)
{
    QTest::keyClick(view(), Qt::Key_1);
    drag(view(), {{10, 10}, {50, 40}}); // drawn before recording: kept
    // Saving first gives the document a name of its own, so a failed open that took over the other
    // file's name would be noticed.
    const QString own = dir.file(QStringLiteral("own.lsn"));
    dialogs.answers = {own};
    ASSERT_TRUE(window->saveCourseware());
    const QByteArray events = canvas().eventStream().bytes();
    ASSERT_FALSE(events.isEmpty());
    const QImage shown = view()->image();

    CoursewareBuilder valid;
    valid.page(QStringLiteral("第 1 节")).events(QByteArray(12, '\0'));
    const QByteArray good = valid.bytes();
    // One byte is changed in an otherwise good file, so the version is the sole reason left to
    // refuse it.
    QByteArray oldVersion = good;
    oldVersion[5] = 2;
    // The page blob's first record claims more bytes than the blob holds.
    QByteArray damagedPage = good;
    // The little-endian number at byte 108 (44 + 64) tells where the page's blob starts. The four
    // bytes at 8 past that start are then overwritten with a length of 2147483647, so the damage
    // shows up while the page is read and not in the file's header.
    const quint32 blob = qFromLittleEndian<quint32>(damagedPage.constData() + 44 + 64);
    qToLittleEndian<quint32>(0x7FFFFFFF, damagedPage.data() + blob + 8);
    CoursewareBuilder locked;
    locked.page(QStringLiteral("第 1 节")).password(QStringLiteral("secret"));

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const QString badFormat = QStringLiteral("Lumo文件打开失败，格式不正确。");
    const Case cases[] = {
        {"not a courseware", noiseBytes(500), badFormat},
        {"version 2", oldVersion, QStringLiteral("Lumo文件版本过低，打开失败。")},
        {"damaged page", damagedPage, badFormat},
        {"wrong password", locked.bytes(), QStringLiteral("对不起，课件密码错误。")},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".lsn"));
        writeFile(path, c.bytes);
        // Clearing the list in each pass lets the comparison below demand exactly one message, the
        // one for this case.
        prompter.messages.clear();
        prompter.passwordAnswers = {QStringLiteral("wrong")};
        EXPECT_FALSE(window->openCourseware(path)) << c.name;
        ASSERT_EQ(messageTexts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(window->fileName(), own) << c.name;
        // Records and picture are compared separately: a failed open could keep the stream and
        // still clear or repaint the page.
        EXPECT_EQ(canvas().eventStream().bytes(), events) << c.name;
        EXPECT_TRUE(view()->image() == shown) << c.name;
    }
}

// The rubber band is painted over the page while the button is down; the
// ink takes the shape only when it is released.
TEST_F(MainFormTest, RubberBandShowsWhileDraggingAndInksOnRelease)
{
    window->chooseColor(16);
    window->chooseTool(ToolCode::Rectangle);
    canvas().tools().brushStyle = 1; // no fill
    const QRgb red = Palette::rgb(16);
    // The events are sent one by one and not through drag(), because the window has to be looked
    // at between the move and the release.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 160), QPointF(200, 160), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &move);

    // grab() paints the widget as the user sees it, band included, while composite() gives the
    // page alone. The point (150, 100) lies halfway along the top edge of the box from (100, 100)
    // to (200, 160), so it is red in the first and still white in the second. The mask drops the
    // alpha byte.
    const QImage dragging = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(dragging.pixel(150, 100) & 0xFFFFFF, red & 0xFFFFFF) << "the band's top edge";
    EXPECT_EQ(canvas().composite().pixel(150, 100) & 0xFFFFFF, 0xFFFFFFu) << "no ink yet";

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 160), QPointF(200, 160),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &release);
    EXPECT_FALSE(canvas().shapePreview());
    EXPECT_EQ(canvas().composite().pixel(150, 100) & 0xFFFFFF, red & 0xFFFFFF);
    // The finished shape is one record of kind 5 holding the two corners; the moves in between
    // leave nothing in the stream.
    const auto records = recordsOf(canvas().eventStream());
    ASSERT_EQ(kindsOf(records), std::vector<int>{5});
    const auto box = records[0].as<RectFigure>();
    EXPECT_EQ(QRect(QPoint(box->x1, box->y1), QPoint(box->x2, box->y2)),
              QRect(QPoint(100, 100), QPoint(200, 160)));
}

// A lifted region follows its frame when dragged and is dropped by a
// double click; each step is recorded.
TEST_F(MainFormTest, LiftedRegionMovesWithItsFrame)
{
    QTest::keyClick(view(), Qt::Key_1);
    window->chooseColor(0);
    window->choosePenWidth(4);
    drag(view(), {{60, 60}, {140, 60}});
    window->chooseTool(ToolCode::AreaMove);
    // The region's size is the difference of its corners: 150 - 50 = 100 wide and 80 - 50 = 30
    // high. The line at y = 60 lies inside it.
    drag(view(), {{50, 50}, {150, 80}});
    ASSERT_TRUE(canvas().floatingRegion());
    EXPECT_EQ(*canvas().floatingRegion(), QRect(50, 50, 100, 30));
    // Lifting puts the default mouse back, so the next drag moves the frame and does not lift
    // another region.
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);

    // The frame is taken at (100, 65), which is 50 right of and 15 below its corner, and let go at
    // (300, 265). Keeping that offset puts the corner at (250, 250), a move of 200 each way.
    drag(view(), {{100, 65}, {200, 165}, {300, 265}});
    EXPECT_EQ(*canvas().floatingRegion(), QRect(250, 250, 100, 30));
    // The double click has to fall inside the moved frame, which now spans x 250 to 350 and y 250
    // to 280.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(300, 265), QPointF(300, 265),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &twice);
    EXPECT_FALSE(canvas().floatingRegion());

    const auto records = recordsOf(canvas().eventStream());
    // Kinds 2 and 0 are the start and the point of the line; the three of kind 18 are the lift (op
    // 0), the move (op 1) and the drop (op 2). The drag passed through two moves but left one
    // record, holding the final place.
    ASSERT_EQ(kindsOf(records), (std::vector<int>{2, 0, 18, 18, 18}));
    EXPECT_EQ(records[2].as<RegionMove>()->op, 0);
    EXPECT_EQ(records[3].as<RegionMove>()->op, 1);
    EXPECT_EQ(records[3].as<RegionMove>()->left, 250);
    EXPECT_EQ(records[4].as<RegionMove>()->op, 2);
    const QImage page = canvas().composite();
    // (100, 60) was on the line before the lift. (300, 260) is the same spot moved by 200 each
    // way, so it must carry the ink now.
    EXPECT_EQ(page.pixel(100, 60) & 0xFFFFFF, 0xFFFFFFu) << "lifted from where it was";
    EXPECT_NE(page.pixel(300, 260) & 0xFFFFFF, 0xFFFFFFu) << "dropped where it was taken";
    EXPECT_TRUE(view()->image() == page);
}

// A brush follows the tablet: each move becomes three sub-steps, and the
// mouse events the system makes from the same pen add nothing.
TEST_F(MainFormTest, TabletBrushIsDrawnOnceWhateverTheMouseSays)
{
    // Recording takes up the pen by itself, so the brush has to be chosen after it starts.
    QTest::keyClick(view(), Qt::Key_R);
    window->action(QStringLiteral("actsbBrushPen"))->trigger();
    ASSERT_EQ(canvas().tools().penKind, PenKind::MediumBrush);
    const auto before = recordsOf(canvas().eventStream()).size();

    QPointingDevice stylus(QStringLiteral("test stylus"), 4242, QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Pen,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                           1, 3);
    // Sends one tablet event and then the mouse event for the same place, in the order a system
    // would. If the view drew from both, the stroke would hold more records than the list below
    // allows.
    auto tablet = [&](QEvent::Type type, QPoint at, qreal pressure, Qt::MouseButtons buttons) {
        QTabletEvent event(type, &stylus, QPointF(at), QPointF(view()->mapToGlobal(at)), pressure,
                           0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton, buttons);
        QApplication::sendEvent(view(), &event);
        EXPECT_TRUE(event.isAccepted()) << "taken, so no mouse event is made of it";
        // What a system would still send as the mouse.
        const QEvent::Type mouse = type == QEvent::TabletPress     ? QEvent::MouseButtonPress
                                   : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                   : QEvent::MouseMove;
        QMouseEvent echo(mouse, QPointF(at), QPointF(view()->mapToGlobal(at)),
                         mouse == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(view(), &echo);
    };
    tablet(QEvent::TabletPress, {100, 100}, 0.2, Qt::LeftButton);
    // The last move, i = 4, ends at (180, 120) with pressure 0.2 + 0.4 = 0.6, the value the width
    // check is worked out from.
    for (int i = 1; i <= 4; ++i)
        tablet(QEvent::TabletMove, {100 + 20 * i, 100 + 5 * i}, 0.2 + 0.1 * i, Qt::LeftButton);
    tablet(QEvent::TabletRelease, {180, 120}, 0, Qt::NoButton);

    const auto records = recordsOf(canvas().eventStream());
    // Starting the recording may already have written records, so the stroke is cut out from the
    // count taken before it.
    const std::vector<EventRecord> stroke(records.begin() + static_cast<qsizetype>(before),
                                          records.end());
    // One record for the press and 4 moves x 3 sub-steps = 12 pen points. The release adds none.
    EXPECT_EQ(kindsOf(stroke), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Pressure 0.6 of the tablet is 614 of 1023; the medium brush divides by
    // 100, and the last sub-step runs two thirds of the way from 5.1 to 6.1.
    EXPECT_EQ(stroke.back().as<PenPoint>()->width, 6);
    // 0.6 x 1023 = 613.8, so 614 shows that the value is rounded and not cut off. Full pressure
    // gives the top of the range, 1023.
    EXPECT_EQ(authoring::CanvasView::tabletPressure(0.6), 614);
    EXPECT_EQ(authoring::CanvasView::tabletPressure(1.0), 1023);
}

// The pens that want pressure say so when no tablet is known, and draw with
// the mouse all the same.
TEST_F(MainFormTest, PressurePensWithoutTabletGiveANoticeAndStillDraw)
{
    tabletKnown = false;
    auto* notices = window->findChild<NoticePopup*>();
    ASSERT_NE(notices, nullptr);
    window->action(QStringLiteral("actsbLine"))->trigger();
    EXPECT_TRUE(notices->openTexts().isEmpty()) << "the ballpoint needs no tablet";
    window->action(QStringLiteral("actsbGBPen"))->trigger();
    EXPECT_EQ(notices->openTexts(), QStringList{TmainForm::tabletMissingText()});
    // A notice of the window like every other: one pop-up, "系统消息".
    EXPECT_EQ(notices, &window->systemNotices());
    ASSERT_EQ(notices->openNotices().size(), 1u);
    auto* title = notices->openNotices().front()->findChild<QLabel*>(QStringLiteral("noticeTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("系统消息"));
    EXPECT_EQ(canvas().tools().penKind, PenKind::FountainPen);
    drag(view(), {{50, 50}, {90, 70}});
    EXPECT_EQ(kindsOf(recordsOf(canvas().eventStream())), (std::vector<int>{2, 0}))
        << "the stroke's start and its point, kept before recording";
    notices->closeAll();
}

// The teacher records a stroke with the mouse through the canvas widget and
// saves with Ctrl+S: the file holds the very records the canvas made, and
// opening it again shows the same page.
TEST_F(MainFormTest, MouseDrawingRecordedSavesAndOpensAgain)
{
    QTest::keyClick(view(), Qt::Key_R);
    window->chooseColor(16);
    clock.advance(120);
    drag(view(), {{100, 100}, {140, 110}, {180, 130}, {220, 160}});
    clock.advance(1000);
    window->session().tick();
    clock.advance(300);
    drag(view(), {{300, 300}, {300, 360}});
    QTest::keyClick(view(), Qt::Key_S);

    const auto records = recordsOf(canvas().eventStream());
    const std::vector<int> kinds = kindsOf(records);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), 2) << "one pointer move per press";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 0), 4) << "one pen point per move";
    EXPECT_EQ(records.back().as<PenPoint>()->color, 16);
    EXPECT_EQ(records.back().time, 1) << "the second stroke falls in the second second";
    EXPECT_EQ(view()->image().pixel(200, 145), view()->image().pixel(160, 120));
    EXPECT_NE(view()->image().pixel(160, 120), view()->image().pixel(600, 500));

    const QString path = dir.file(QStringLiteral("录制 课件.lsn"));
    dialogs.answers = {path};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(window.get(), QKeySequence::Save);
    ASSERT_EQ(window->fileName(), path);
    ASSERT_EQ(dialogs.proposedNames.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^课件\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.lsn$"))
            .match(dialogs.proposedNames[0])
            .hasMatch())
        << dialogs.proposedNames[0].toStdString();
    EXPECT_TRUE(dialogs.filters[0].contains(QStringLiteral("*.lsn")));

    TStreamZLibListV3ListV3 saved;
    ASSERT_EQ(saved.LoadFromFile(path), 1);
    ASSERT_GE(saved.Pages[0]->ParseBlob(), 0);
    EXPECT_EQ(saved.Pages[0]->EventStream->bytes(), canvas().eventStream().bytes());
    EXPECT_EQ(saved.Pages[0]->Entry.title(), QStringLiteral("第 1 节"));
    EXPECT_EQ(saved.Pages[0]->Entry.duration(), 1);
    EXPECT_EQ(saved.Header.canvasWidth(), 900);

    // A second Ctrl+S writes to the same file without asking; 另存为 starts
    // at the lesson, in its folder.
    QTest::keySequence(window.get(), QKeySequence::Save);
    EXPECT_EQ(dialogs.proposedNames.size(), 1);
    EXPECT_FALSE(window->saveCoursewareAs());
    EXPECT_EQ(dialogs.proposedNames.value(1), path);

    const QImage drawn = view()->image();
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    EXPECT_EQ(other.window->canvas().eventStream().bytes(), canvas().eventStream().bytes());
    EXPECT_TRUE(other.window->canvasView()->image() == drawn);
    EXPECT_EQ(other.window->statusPanelText(0), QStringLiteral("状态：打开完毕."));
    EXPECT_EQ(other.window->statusPanelText(6), QStringLiteral("录制 课件.lsn"));
}

// Saving stops a running recording for the moment of the save and goes
// on afterwards, after the voice already recorded.
TEST_F(MainFormTest, SavingWhileRecordingGoesOnRecording)
{
    const QString path = dir.file(QStringLiteral("going on.lsn"));
    window->startupOpen(path); // not there yet: the first save's name
    EXPECT_EQ(window->fileName(), path);
    window->record();
    drag(view(), {{100, 100}, {150, 120}});
    // One second of voice is put on the page before the save, which gives the resumed recording a
    // place to go on from.
    canvas().audioPacketArrived(QByteArray(1625, 'v'));
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_TRUE(dialogs.proposedNames.isEmpty()) << "the name was known";
    EXPECT_TRUE(window->session().isRecording());
    // The voice already held is 1625 bytes, one second, so the recording resumes at second 1.
    // Starting at 0 again would put the new records on top of the old second.
    EXPECT_EQ(canvas().timeIndex(), 1);

    // The pen is chosen by hand, so the stroke does not depend on the tool the resumed recording
    // has taken up.
    window->action(QStringLiteral("actsbLine"))->trigger();
    drag(view(), {{200, 200}, {260, 230}});
    window->stop();
    ASSERT_TRUE(window->saveCourseware());
    TStreamZLibListV3ListV3 saved;
    ASSERT_EQ(saved.LoadFromFile(path), 1);
    ASSERT_GE(saved.Pages[0]->ParseBlob(), 0);
    EXPECT_EQ(saved.Pages[0]->EventStream->bytes(), canvas().eventStream().bytes());
    const auto records = recordsOf(*saved.Pages[0]->EventStream);
    // The last record belongs to the stroke drawn after the first save, hence second 1. The voice
    // is still one packet long, neither doubled nor dropped by stopping and going on.
    EXPECT_EQ(records.back().time, 1);
    EXPECT_EQ(saved.Pages[0]->AudioStream->size(), 1625);
}

// A window that goes away mid-recording without saving (as a crash would)
// leaves its journal; the next window offers it, shows the recording as it
// was at its last second, and the journal goes once the lesson is saved.
TEST_F(MainFormTest, RecordingLeftUnsavedIsRestoredFromItsJournal)
{
    // The folder is listed anew on each call, because the test looks before and after the journal
    // is removed.
    const auto journals = [] {
        return QDir(stateDirectory()).entryList({QStringLiteral("*.lsnj")}, QDir::Files);
    };
    QTest::keyClick(view(), Qt::Key_R);
    drag(view(), {{20, 20}, {60, 50}, {90, 70}});
    clock.advance(1000);
    window->session().tick();
    drag(view(), {{120, 120}, {160, 100}});
    clock.advance(1000);
    // Nothing is drawn after this tick, so what the recording held at its last second is all of it
    // and the bytes can be compared exactly.
    window->session().tick();
    const QByteArray events = canvas().eventStream().bytes();
    ASSERT_FALSE(events.isEmpty());
    // Destroying the window directly asks no closing question and saves nothing, which is how the
    // journal is left behind.
    window.reset();
    ASSERT_EQ(journals().size(), 1);

    // The new window is built by hand over the folders already in use. A second fixture would
    // bring its own private folders, and the journal would not be found there.
    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.ticks = &clock;
    environment.version = QStringLiteral("0.1.0");
    window = std::make_unique<TmainForm>(std::move(environment));
    prompter.yesNoAnswers = {true};
    ASSERT_TRUE(window->offerJournalRestore());
    // value(0) gives an empty string if no question was asked, so the check fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(prompter.questions.value(0), restoreRecordingQuestion());
    EXPECT_EQ(canvas().eventStream().bytes(), events);
    EXPECT_TRUE(window->fileName().isEmpty()) << "a restored page is saved under a new name";

    // The restored page has no file name, so the save asks for one and takes this answer. The
    // journal must last until that save succeeds, or another crash would lose the recording.
    dialogs.answers = {dir.file(QStringLiteral("restored.lsn"))};
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_TRUE(journals().isEmpty());
}

} // namespace
} // namespace lsn::test
