/*
 * Drives the dubbing window through its actions and buttons and checks what it leaves in the page,
 * the saved file and the journal folder. The first two tests go through the fixture's main window
 * and use its onDubbingShown hook to work on the form; the third builds the form directly on a
 * hand-made page and counts the controls laid over it. Prompts and the save dialog are scripted,
 * so no user is needed.
 */
#include "apps/authoring/dubbing/ACMUpdateForm.h"

#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/dubbing/DubbingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/audio/NullAudioOutput.h"
#include "core/events/EventWriter.h"
#include "core/events/PageTables.h"
#include "core/format/MemoryStream.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "os/UserFolders.h"
#include "support/CoursewareBuilder.h"
#include "ui/PageView.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QDir>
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
TEST_F(DubbingWindowTest, SavedFirstThenCancelRestoresAndOkKeepsTheVoice)
{
    DrawCanvas& canvas = window->canvas();
    // Records a short stroke through the keyboard and mouse, as a teacher would; the assertion
    // below makes sure there are events before the rest relies on them.
    QTest::keyClick(window->canvasView(), Qt::Key_R);
    drag(window->canvasView(), {{100, 100}, {150, 120}, {200, 160}});
    QTest::keyClick(window->canvasView(), Qt::Key_S);
    ASSERT_GT(canvas.eventStream().size(), 0);
    // The voice is put into the stream directly, so no microphone is needed. The bytes are kept to
    // tell later whether cancelling gave back exactly the same voice.
    const QByteArray oldVoice = noiseBytes(3 * 1625, 9);
    canvas.audioStream().assign(oldVoice);
    // Recording may have left messages; front() below must be the first one from dubbing.
    prompter.messages.clear();
    const QString path = dir.file("配音 课件.lsn");
    dialogs.answers.push_back(path);

    // The checks inside the hook run only if the window opens, so the flag keeps the test from
    // passing without them.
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
    // Only the first message is fixed; others may follow it.
    ASSERT_GE(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().front(), QStringLiteral("小节配音需要您先保存课件。"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(window->fileName(), path);
    EXPECT_EQ(canvas.audioStream().bytes(), oldVoice);

    // Once saved the window opens at once. "确定" after a re-dub whose
    // microphone failed keeps the page without voice, and so does the file.
    prompter.messages.clear();
    // Replaces the first hook, which would press "取消" again.
    window->onDubbingShown = [&](TACMUpdateForm& form) {
        form.redubAction()->trigger();
        form.findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
    };
    window->dubCurrentPage();
    EXPECT_FALSE(messageTexts().contains(QStringLiteral("小节配音需要您先保存课件。")));
    EXPECT_EQ(canvas.audioStream().size(), 0);
    // Until the save, the re-dubbed page is journalled like a recording.
    const auto journals = [] {
        return QDir(stateDirectory()).entryList({QStringLiteral("*.lsnj")}, QDir::Files);
    };
    EXPECT_EQ(journals().size(), 1);
    // Taken before the save, to show that the events reach the file unchanged although the voice
    // is gone.
    const QByteArray records = canvas.eventStream().bytes();
    ASSERT_TRUE(window->saveCourseware());
    // The file is read back through a separate reader, so the checks see what was written and not
    // the window's own page.
    ScriptedPrompter readerPrompter;
    authoring::DocumentFiles reader(readerPrompter);
    const auto pages = reader.open(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->AudioStream->size(), 0);
    EXPECT_EQ(pages[0]->EventStream->bytes(), records);
    EXPECT_TRUE(journals().isEmpty());
}

// Without a file name after the save dialog, the window does not open.
TEST_F(DubbingWindowTest, CancelledSaveOpensNothing)
{
    // No path is queued in dialogs.answers here, which stands for a cancelled save dialog.
    bool shown = false;
    window->onDubbingShown = [&](TACMUpdateForm&) { shown = true; };
    window->dubCurrentPage();
    EXPECT_FALSE(shown);
    // Compares the whole list, so any further message would fail the test too.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("小节配音需要您先保存课件。")});
    EXPECT_TRUE(window->fileName().isEmpty());
}

// Every replay lays out the page's media and attachment controls afresh;
// links are for students and stay out of the dubbing window.
TEST(DubbingWindow, ReplayShowsThePageMediaWithoutLinks)
{
    UserFoldersGuard folders;
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    // The same 300x200 as the image handed to the form below.
    page->Entry.setWidth(300);
    page->Entry.setHeight(200);
    page->Entry.setColorIndex(39);
    AppendRecord(*page->EventStream, 0, PenPoint{20, 20, 0, 3, 0, 0});
    AppendRecord(*page->EventStream, 0, PenPoint{60, 40, 5000, 3, 0, 0});
    MediaCue media;
    // Must match the number of the resource added below, which the cue refers to. Its content is
    // only the text "mp3", enough here because the test counts controls and does not listen to
    // them.
    media.resId = 1;
    media.left = 100;
    media.top = 50;
    media.fileName = QStringLiteral("歌.mp3");
    buildMediaTable(*page->MediaTable, {media});
    page->AddResource(std::make_unique<TStreamZLibV3>(1, ResourceState::Plain, QByteArray("mp3")));
    // The page really has a link, so an empty list of link panels proves that it was left out and
    // not that there was none.
    LinkObject link;
    link.left = 10;
    link.top = 150;
    link.linkKind = 1;
    link.caption = QStringLiteral("网站");
    link.target = QStringLiteral("http://127.0.0.1/");
    buildFileTable(*page->FileTable, {}, {link});

    ScriptedPrompter prompter;
    NullAudioOutput output;
    TACMUpdateForm form(page, 1, QImage(300, 200, QImage::Format_RGB32), prompter, output, nullptr);
    // Nothing is laid out by opening the form; the controls come with the first replay.
    EXPECT_TRUE(form.pageObjects()->mediaControls().empty());
    form.playAction()->trigger();
    EXPECT_EQ(form.pageObjects()->mediaControls().size(), 1u);
    EXPECT_TRUE(form.pageObjects()->linkPanels().empty());
    // The same action now pauses, which needs the replay to be still running at this point.
    form.playAction()->trigger();
    EXPECT_EQ(form.statusText(), QStringLiteral("    已暂停"));
    // Playing again after the pause must leave one control; adding to the earlier ones would give
    // two.
    form.playAction()->trigger();
    EXPECT_EQ(form.pageObjects()->mediaControls().size(), 1u) << "made afresh, not added";
    form.reject();
}

} // namespace
} // namespace lsn::test
