// The editor window's shell: the lesson pause, re-recording, the screen
// recording message, the menus' rules, notices, the bars, the rulers and
// quitting.
#include "EditorTestSupport.h"
#include "apps/authoring/EditorKeys.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/settings/BitmapScanSizeForm.h"
#include "apps/authoring/shell/Ruler.h"
#include "apps/authoring/shell/ShellParts.h"
#include "apps/authoring/shell/StartupSteps.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "os/UserFolders.h"
#include "ui/NoticePopup.h"
#include "ui/ShortcutChecks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::TmainForm;

// The helpers go through `window` on each call and keep nothing, so they still work after a test
// has replaced the window with a new one.
class ShellTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    QAction* item(const char* name) { return window->action(QLatin1String(name)); }
    // The whole event stream is decoded again on each call and the records are returned in stream
    // order. A list taken earlier does not grow, so tests call this anew after each pause.
    std::vector<EventRecord> pauses()
    {
        std::vector<EventRecord> found;
        for (const EventRecord& r : recordsOf(canvas().eventStream()))
            if (r.kind == static_cast<int>(EventKind::LessonPause))
                found.push_back(r);
        return found;
    }
};

TEST_F(ShellTest, TheShortcutWindowListsEveryKeyOnce)
{
    expectShortcutWindowComplete(*window, "ItemShortcuts", authoring::kEditorKeys);
}

TEST_F(ShellTest, LessonPauseRecordsTheMessageAndRecordingGoesOn)
{
    EXPECT_FALSE(item("actmCoursewarePause")->isEnabled()) << "only while recording";
    window->record();
    ASSERT_TRUE(item("actmCoursewarePause")->isEnabled());
    // Voice packets go straight to the canvas, with neither a capture device nor the clock
    // involved, so the pause is recorded after some voice has arrived. Its time is later compared
    // with the canvas's own time index and not with a fixed number.
    canvas().audioPacketArrived(QByteArray(1625, '\0'));
    canvas().audioPacketArrived(QByteArray(1625, '\0'));

    // The answer must be in place before the trigger, because the command asks for the text while
    // it runs.
    prompter.textAnswers = {QStringLiteral("做完第三题再听")};
    item("actmCoursewarePause")->trigger();
    ASSERT_EQ(prompter.textRequests.size(), 1u);
    EXPECT_EQ(prompter.textRequests[0].caption, QStringLiteral("听课置停"));
    EXPECT_EQ(prompter.textRequests[0].prompt, QStringLiteral("给学生留个言吧，让她不要睡着啊。"));
    EXPECT_EQ(prompter.textRequests[0].initialText, QStringLiteral("听着听着别睡着噢。"));
    auto found = pauses();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].body.size(), LessonPause::kSize);
    EXPECT_EQ(found[0].time, canvas().timeIndex());
    EXPECT_EQ(found[0].as<LessonPause>()->message, QStringLiteral("做完第三题再听"));
    EXPECT_TRUE(window->session().isRecording());
    // An accepted message becomes the stored one, and the next prompt offers it as its initial
    // text.
    EXPECT_EQ(window->settings().pauseMessage(), QStringLiteral("做完第三题再听"));

    // Cancelled: no record, and the recording still goes on.
    prompter.textAnswers = {std::nullopt};
    item("actmCoursewarePause")->trigger();
    EXPECT_EQ(pauses().size(), 1u);
    EXPECT_TRUE(window->session().isRecording());
    EXPECT_EQ(prompter.textRequests[1].initialText, QStringLiteral("做完第三题再听"));

    // A message too long for the record is cut to what it holds.
    prompter.textAnswers = {QString(300, QLatin1Char('x'))};
    item("actmCoursewarePause")->trigger();
    // Two records, not three: the cancelled prompt left none. Of the 300 characters typed, 255 are
    // kept.
    ASSERT_EQ(pauses().size(), 2u);
    EXPECT_EQ(pauses()[1].as<LessonPause>()->message, QString(255, QLatin1Char('x')));
}

// The command is enabled only when something has been recorded and no recording is running, so the
// test checks it before, during and after one, and again once the page has been cleared.
TEST_F(ShellTest, ReRecordAsksWithThePageNameAndClearsOnYes)
{
    EXPECT_FALSE(item("actReRecord")->isEnabled()) << "nothing recorded yet";
    window->record();
    // The stroke makes sure the stream holds something, which the command needs before it is
    // enabled.
    drag(window->canvasView(), {{20, 20}, {60, 40}});
    EXPECT_FALSE(item("actReRecord")->isEnabled()) << "not while recording";
    window->stop();
    ASSERT_TRUE(item("actReRecord")->isEnabled());
    const qint64 recorded = canvas().eventStream().size();
    ASSERT_GT(recorded, 0);

    prompter.yesNoAnswers = {false};
    item("actReRecord")->trigger();
    // value(0) gives an empty string if no question was asked, so a missing question fails the
    // comparison and does not index past the end.
    EXPECT_EQ(prompter.questions.value(0), QStringLiteral("确定要重录小节【第 1 节】吗？"));
    EXPECT_EQ(canvas().eventStream().size(), recorded);

    prompter.yesNoAnswers = {true};
    // Yes empties the stream and also puts the tool back to the default mouse. With nothing left
    // to re-record, the command is disabled again.
    item("actReRecord")->trigger();
    EXPECT_EQ(canvas().eventStream().size(), 0);
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
    EXPECT_FALSE(item("actReRecord")->isEnabled());
}

TEST_F(ShellTest, ScreenRecordingSaysWhatItNeeds)
{
    auto& store = window->settings().store();
    store.setValue(QStringLiteral("RecordFileType"), QStringLiteral("FLV"));
    struct Case
    {
        const char* compressor;
        MessageIcon icon;
    } cases[] = {{"MPEG Layer-3", MessageIcon::Information},
                 {"mpeg layer-3", MessageIcon::Information},
                 {"PCM", MessageIcon::Warning}};
    // The message text is the same for each compressor and only its icon changes. The name is
    // compared without regard to case, so "mpeg layer-3" counts like "MPEG Layer-3", while "PCM"
    // turns the information into a warning.
    for (const Case& c : cases) {
        // The prompter gathers messages over the whole test, so it is emptied for each case to
        // keep the count at one.
        prompter.messages.clear();
        store.setValue(QStringLiteral("FLVAudioCaptureCompressor"), QLatin1String(c.compressor));
        // The compressor was changed in the store with the window already open, so the command has
        // to read the setting when the key is pressed.
        QTest::keyClick(window->canvasView(), Qt::Key_R);
        ASSERT_EQ(prompter.messages.size(), 1u) << c.compressor;
        EXPECT_EQ(prompter.messages[0].text,
                  QStringLiteral("请从录制选项中选择FLV高清视频格式进行配置更新。"));
        EXPECT_EQ(prompter.messages[0].icon, c.icon) << c.compressor;
        EXPECT_FALSE(window->session().isRecording());
    }
}

TEST_F(ShellTest, NoticesStackUpToFourThenStartAgain)
{
    NoticePopup& notices = window->systemNotices();
    notices.setLifetimeMs(0);
    for (int i = 1; i <= 4; ++i)
        window->showNotice(QStringLiteral("消息%1").arg(i));
    EXPECT_EQ(notices.openTexts().size(), 4);
    // The fifth notice finds four open: those are closed and the stack starts again with this one
    // alone. The link is added to the text on a line of its own.
    window->showNotice(QStringLiteral("消息5"), QStringLiteral("http://example.invalid/x"));
    // Pending events are run first, so that closing work left in the queue is done before the open
    // notices are counted.
    QCoreApplication::processEvents();
    const QStringList open = notices.openTexts();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0], QStringLiteral("消息5\nhttp://example.invalid/x"));
}

TEST_F(ShellTest, BarSwitchesAreStoredAndComeBackAtStart)
{
    // These actions belong to the window and die with it, which is why the checks after the
    // restart look the action up again by name.
    QAction* fileBar = item("viewShowToolFilebar");
    QAction* rulers = item("viewShowVernierCursor");
    ASSERT_TRUE(fileBar && rulers);
    EXPECT_TRUE(fileBar->isChecked());
    fileBar->trigger();
    rulers->trigger();
    EXPECT_EQ(window->settings().store().value(QStringLiteral("ShowToolFilebar")),
              QStringLiteral("0"));
    EXPECT_FALSE(window->findChild<QToolBar*>(QStringLiteral("panelToolbarTop"))->isVisible());
    EXPECT_FALSE(window->shell().rulerTop->isVisible());

    // The old window goes before the new one is made, so the switches can only come back through
    // the stored settings. The prompter, dialogs and clock belong to the fixture and are handed
    // on.
    window.reset();
    authoring::EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.ticks = &clock;
    window = std::make_unique<TmainForm>(std::move(environment));
    window->show();
    EXPECT_FALSE(window->findChild<QToolBar*>(QStringLiteral("panelToolbarTop"))->isVisible());
    EXPECT_FALSE(item("viewShowToolFilebar")->isChecked());
    EXPECT_FALSE(window->shell().rulerLeft->isVisible());
    // A child reports itself visible only while its window is shown. The status bar, which was not
    // switched off, proves that the window is up and that the hidden bars are hidden by their
    // switches.
    EXPECT_TRUE(window->statusBar()->isVisible());
}

TEST_F(ShellTest, RulersHairLinesFollowThePointer)
{
    QTest::mouseMove(window->canvasView(), QPoint(120, 80));
    QCoreApplication::processEvents();
    // The hair lines sit 3 pixels beyond the canvas position, 120 giving 123 and 80 giving 83,
    // whereas the status panel shows the canvas position itself.
    EXPECT_EQ(window->shell().rulerTop->hairLine(), 123);
    EXPECT_EQ(window->shell().rulerLeft->hairLine(), 83);
    EXPECT_EQ(window->statusPanelText(4), QStringLiteral("坐标：120,80"));
}

TEST_F(ShellTest, MenusOwnedHereAndTheTrayMenuAreReachable)
{
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions())
        titles << menu->text();
    for (const char* title :
         {"文件(&F)", "录制(&R)", "小节(&P)", "工具(&T)", "视图(&V)", "帮助(&H)"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    // The offscreen desktop has no tray: its menu is in the menu bar.
    ASSERT_EQ(window->shell().tray, nullptr);
    EXPECT_TRUE(titles.contains(QStringLiteral("托盘")));
    QStringList trayItems;
    // Separators are skipped, so the expected list names only the commands, in menu order.
    for (QAction* a : window->shell().trayMenu->actions())
        if (!a->isSeparator())
            trayItems << a->text();
    EXPECT_EQ(trayItems, (QStringList{QStringLiteral("开始录制"), QStringLiteral("停止并保存"),
                                      QStringLiteral("屏幕演示"), QStringLiteral("退出")}));
    // One tray item does both jobs: its text changes once recording runs, and triggering it then
    // stops the session.
    window->record();
    EXPECT_EQ(window->shell().trayRecord->text(), QStringLiteral("停止录制"));
    window->shell().trayRecord->trigger();
    EXPECT_FALSE(window->session().isRecording());
    // Commands not built yet stand disabled.
    EXPECT_FALSE(item("ButtonScreenDemo")->isEnabled());
    EXPECT_TRUE(item("actPageNew")->isEnabled());
    EXPECT_TRUE(item("actConfig")->isEnabled());
    EXPECT_TRUE(item("actLogoFile")->isEnabled());
}

TEST_F(ShellTest, WheelOverTheWindowScrollsThePageOneLine)
{
    // The window is made small enough for the page not to fit. Without that the scroll bar would
    // have no range and the wheel could not move it.
    window->resize(500, 400);
    QCoreApplication::processEvents();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("DockPanel"));
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto* pens = window->findChild<QToolBar*>(QStringLiteral("panelToolbarTop2"));
    // The event goes to a toolbar and not to the page, to show that the wheel scrolls the page
    // from elsewhere in the window. sendEvent delivers at once and does not take ownership, so a
    // local event will do and the bar can be read straight afterwards.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), pens->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pens, &event);
    };
    // In Qt 120 is one notch of an ordinary wheel and a negative value turns it towards the user.
    // One notch must move the bar by exactly one single step, and the opposite notch must bring it
    // back to 0.
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->singleStep());
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ShellTest, PictureSizeWindowWritesOnlyOnOk)
{
    const authoring::PictureSizeValues shown =
        authoring::PictureSizeValues::read(window->settings());
    EXPECT_EQ(shown.mode, QStringLiteral("W"));
    EXPECT_EQ(shown.size, 800) << "offered when none is stored";
    for (const char* button : {"ButtonCancel", "ButtonOK"}) {
        QTimer::singleShot(0, [button] {
            auto* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QRadioButton*>(QStringLiteral("rbHeight"))->setChecked(true);
            dialog->findChild<QSpinBox*>(QStringLiteral("eSize"))->setValue(1200);
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        });
        item("actBitmapScanSize")->trigger();
        if (QLatin1String(button) == QLatin1String("ButtonCancel")) {
            EXPECT_FALSE(window->settings().contains(QStringLiteral("ImagePrinterSize")));
        }
    }
    EXPECT_EQ(window->settings().value(QStringLiteral("ImagePrinterMode")), QStringLiteral("H"));
    EXPECT_EQ(window->settings().value(QStringLiteral("ImagePrinterSize")), QStringLiteral("1200"));
}

TEST_F(ShellTest, CoursewareTypeIsRegisteredForThePlayerOfTheSettings)
{
    window->settings().setValue(QStringLiteral("lnzPlayFile"), QStringLiteral("/opt/lsn/lsnPlay"));
    ASSERT_TRUE(authoring::registerCoursewareType(window->settings()));
    const QByteArray entry =
        readFile(dataDirectory() + QStringLiteral("/applications/lsnPlay.desktop"));
    EXPECT_TRUE(entry.contains("/opt/lsn/lsnPlay")) << entry.toStdString();
}

TEST(DroppedFiles, OnlyLocalPicturesOfTheKnownKindsAreTaken)
{
    // The ending is matched without regard to case, and the order of the drop is kept. The png,
    // the web address and "/tmp/jpg", whose name has no ending at all, are left out.
    const QList<QUrl> dropped = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.JPG")),
                                 QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")),
                                 QUrl::fromLocalFile(QStringLiteral("/tmp/c.wmf")),
                                 QUrl(QStringLiteral("http://example.invalid/d.jpg")),
                                 QUrl::fromLocalFile(QStringLiteral("/tmp/jpg")),
                                 QUrl::fromLocalFile(QStringLiteral("/tmp/e.Jpeg"))};
    EXPECT_EQ(authoring::droppedPictures(dropped),
              (QStringList{QStringLiteral("/tmp/a.JPG"), QStringLiteral("/tmp/c.wmf"),
                           QStringLiteral("/tmp/e.Jpeg")}));
}

TEST_F(ShellTest, PenCursorFollowsTheCursorSetting)
{
    struct Case
    {
        const char* style;
        Qt::CursorShape pen;
    } cases[] = {{"1", Qt::BitmapCursor},
                 {"3", Qt::BitmapCursor},
                 {"4", Qt::ArrowCursor},
                 {"5", Qt::BlankCursor}};
    for (const Case& c : cases) {
        // The style is set before the pen is chosen. It affects the pen only: with "5" the pen's
        // cursor is hidden, yet the default mouse tool still shows the arrow.
        window->canvasView()->setCursorStyle(QLatin1String(c.style));
        window->choosePen(PenKind::Ballpoint);
        EXPECT_EQ(window->canvasView()->cursor().shape(), c.pen) << c.style;
        window->chooseTool(ToolCode::DefaultMouse);
        EXPECT_EQ(window->canvasView()->cursor().shape(), Qt::ArrowCursor) << c.style;
    }
}

TEST_F(ShellTest, ExitSkipsTheQuestionAndClearsThePassword)
{
    // A password is stored first so that its removal on exit can be seen.
    window->settings().setPassword(QStringLiteral("Password"), QStringLiteral("abc"));
    // The last item of the tray menu is the exit command. Moving another item below it would make
    // this test trigger the wrong one.
    window->shell().trayMenu->actions().last()->trigger();
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->settings().contains(QStringLiteral("Password")));
}

} // namespace
} // namespace lsn::test
