#include "apps/authoring/dubbing/ACMUpdateForm.h"

#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/dubbing/DubbingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/MemoryStream.h"
#include "core/record/DrawCanvas.h"
#include "support/CoursewareBuilder.h"
#include "ui/PageView.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::DubbingSession;
using authoring::TACMUpdateForm;

class DubbingWindowTest : public ::testing::Test, public EditorFixture
{};

// A recorded page of a lesson never saved: the teacher is asked to save it
// first, then the window opens on the page; re-dubbing without a microphone
// leaves it without voice until "取消" gives the old voice back.
TEST_F(DubbingWindowTest, UnsavedLessonIsSavedFirstAndCancelGivesTheVoiceBack)
{
    DrawCanvas& canvas = window->canvas();
    QTest::keyClick(window->canvasView(), Qt::Key_R);
    drag(window->canvasView(), {{100, 100}, {150, 120}, {200, 160}});
    QTest::keyClick(window->canvasView(), Qt::Key_S);
    ASSERT_GT(canvas.eventStream().size(), 0);
    const QByteArray oldVoice = noiseBytes(3 * 1625, 9);
    canvas.audioStream().assign(oldVoice);
    prompter.messages.clear();
    const QString path = dir.file("配音 课件.lsn");
    dialogs.answers.push_back(path);

    bool shown = false;
    window->onDubbingShown = [&](TACMUpdateForm& form) {
        shown = true;
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Lumo课件制作平台(小节配音)"));
        EXPECT_EQ(form.pos(), QPoint(20, 20));
        EXPECT_EQ(form.titleText(), QStringLiteral("第 1 节"));
        EXPECT_EQ(form.statusText(), QStringLiteral("    准备就绪"));
        EXPECT_EQ(form.timeText(), QStringLiteral("00:00:00"));
        EXPECT_EQ(form.totalText(), QStringLiteral(" 00:00:00"));
        EXPECT_EQ(form.playAction()->text(), QStringLiteral("播放"));
        EXPECT_FALSE(form.stopAction()->isEnabled());
        EXPECT_EQ(form.pageView()->image().size(), canvas.composite().size());

        form.redubAction()->trigger();
        EXPECT_EQ(form.statusText(), QStringLiteral("    正在配音..."));
        EXPECT_EQ(form.playAction()->text(), QStringLiteral("暂停"));
        EXPECT_TRUE(form.stopAction()->isEnabled());
        EXPECT_EQ(canvas.audioStream().size(), 0) << "the old voice is gone while re-dubbing";
        form.findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
    };
    window->action(QStringLiteral("actUpdateACM"))->trigger();

    EXPECT_TRUE(shown);
    ASSERT_GE(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().front(), QStringLiteral("小节配音需要您先保存课件。"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(window->fileName(), path);
    EXPECT_EQ(canvas.audioStream().bytes(), oldVoice);
}

// Without a file name after the save dialog, the window does not open.
TEST_F(DubbingWindowTest, CancelledSaveOpensNothing)
{
    bool shown = false;
    window->onDubbingShown = [&](TACMUpdateForm&) { shown = true; };
    window->dubCurrentPage();
    EXPECT_FALSE(shown);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("小节配音需要您先保存课件。")});
    EXPECT_TRUE(window->fileName().isEmpty());
}

} // namespace
} // namespace lsn::test
