/*
 * Drives a PageObjectLayer on a real, shown page widget and checks the controls it creates for
 * sounds, attachments, links and movies. The fixture passes the layer a set of callbacks that
 * record addresses, suggested names and messages, so a test acts by mouse or by direct call and
 * then reads what was recorded. Tests change the lock state and the save path between steps, and
 * the callbacks pick up the new values. Rebuilt objects arrive together through showRebuilt, while
 * the track, movie and single attachment panel arrive one by one and are cleared by
 * beginTimedSetup.
 */
#include "ui/objects/PageObjectLayer.h"

#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/WidgetShots.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Compared word for word with the message the prompter receives when an attachment or link is
// refused under lock.
const QString kLockedText = QStringLiteral("锁屏状态不能打开任何连接地址。");

// A page with its object layer; what the controls hand to the desktop is
// recorded instead of opened.
class PageObjectLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.resize(1000, 800);
        // Qt reports a child as visible only while its parents are shown, so the checks on the
        // movie cover's visibility need the page on screen.
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        test::writeFile(attachmentPath, QByteArray(3000, 'a'));
        // The movie has to exist on disk, because showFlashMovie gives no cover for a missing
        // file.
        test::writeFile(moviePath, "FWS");
        layer = std::make_unique<PageObjectLayer>(&page, services());
    }

    // The callbacks capture the fixture rather than copies of its values, so setting locked or
    // savePath after the layer is built still takes effect on the next call.
    ObjectServices services()
    {
        ObjectServices s;
        s.prompter = &prompter;
        s.isLocked = [this] { return locked; };
        s.openUrl = [this](const QUrl& url) {
            // Returning true plays the part of a desktop that accepted the address.
            opened << url;
            return true;
        };
        s.askSavePath = [this](QWidget*, const QString& name) {
            suggestedNames << name;
            // An empty path stands for a cancelled file dialog.
            return savePath;
        };
        return s;
    }

    // Two of the three sounds share resource 7, so a cue has to choose between them. The second
    // attachment has no name, no size and no file on disk. The sound files are not written either,
    // yet their controls are still placed.
    RebuiltObjects pageObjects() const
    {
        RebuiltObjects objects;
        objects.media.push_back(
            {5, {10, 20}, folder.file(QStringLiteral("lsn0_5a.mp3")), Qt::white});
        objects.media.push_back(
            {7, {10, 80}, folder.file(QStringLiteral("lsn0_7b.mp3")), Qt::white});
        objects.media.push_back(
            {7, {10, 140}, folder.file(QStringLiteral("lsn0_7c.mp3")), Qt::white});
        objects.attachments.push_back(
            {9, {300, 40}, attachmentPath, QStringLiteral("讲义.doc"), 3000});
        objects.attachments.push_back(
            {10, {300, 100}, folder.file(QStringLiteral("gone.txt")), {}, 0});
        objects.links.push_back({{500, 40},
                                 QStringLiteral("      课外阅读"),
                                 QColor(Qt::blue),
                                 QStringLiteral("www.example.org/read"),
                                 1,
                                 QStringLiteral("WEBLINK_1"),
                                 QStringLiteral("双击打开")});
        return objects;
    }

    // Leaves objectClass at its default, which addresses a sound; action 1 starts a control and
    // action 2 pauses it.
    static MediaCue cue(quint16 resId, quint8 action)
    {
        MediaCue c;
        c.resId = resId;
        c.action = action;
        return c;
    }

    // Must stay above the two paths, which are initialised from it in declaration order.
    test::TempDir folder;
    const QString attachmentPath = folder.file(QStringLiteral("lsn0_9讲义.doc"));
    const QString moviePath = folder.file(QStringLiteral("0.swf"));
    QString savePath;
    QWidget page;
    test::ScriptedPrompter prompter;
    bool locked = false;
    QList<QUrl> opened;
    QStringList suggestedNames;
    // Declared last so that it is destroyed first, while the page, the prompter and the recorded
    // lists its callbacks use still exist.
    std::unique_ptr<PageObjectLayer> layer;
};

TEST_F(PageObjectLayerTest, RebuildPlacesEveryControlAndReplacesThePreviousOnes)
{
    layer->showRebuilt(pageObjects());
    ASSERT_EQ(layer->mediaControls().size(), 3u);
    EXPECT_EQ(layer->mediaControls()[1]->pos(), QPoint(10, 80));
    EXPECT_EQ(layer->mediaControls()[1]->resId(), 7);
    ASSERT_EQ(layer->attachmentControls().size(), 2u);
    const AttachmentPanel* attachment = layer->attachmentControls()[0];
    EXPECT_EQ(attachment->pos(), QPoint(300, 40));
    EXPECT_EQ(attachment->view().name, QStringLiteral("讲义.doc"));
    // 3000 bytes divided by 1024 is 2.9297, shown with two decimals.
    EXPECT_EQ(attachment->view().size, QStringLiteral("2.93 Kb"));
    EXPECT_EQ(attachment->toolTip(), QStringLiteral("双击查看附件"));
    // An attachment that arrives without a name is shown under this placeholder.
    EXPECT_EQ(layer->attachmentControls()[1]->view().name, QStringLiteral("未知"));

    ASSERT_EQ(layer->linkPanels().size(), 1u);
    const LinkPanel* link = layer->linkPanels()[0];
    EXPECT_EQ(link->geometry(), QRect(500, 40, 120, 24));
    EXPECT_EQ(link->toolTip(), QStringLiteral("www.example.org/read"));
    EXPECT_EQ(link->tag(), 1);
    EXPECT_EQ(link->picture()->geometry(), QRect(2, 4, 17, 17));
    EXPECT_EQ(link->picture()->toolTip(), QStringLiteral("双击打开"));
    test::renderWidget(*layer->linkPanels()[0], QStringLiteral("link-panel"));
    test::renderWidget(*layer->mediaControls()[0], QStringLiteral("media-control"));

    RebuiltObjects fewer;
    fewer.media.push_back({6, {0, 0}, folder.file(QStringLiteral("x.mp3")), Qt::white});
    layer->showRebuilt(fewer);
    EXPECT_EQ(layer->mediaControls().size(), 1u);
    EXPECT_TRUE(layer->attachmentControls().empty());
    EXPECT_TRUE(layer->linkPanels().empty());
    // Asking the page itself proves that the old controls have left the widget tree by the time
    // showRebuilt returns, not merely the layer's own list.
    EXPECT_EQ(page.findChildren<MediaControl*>().size(), 1);
    EXPECT_TRUE(page.findChildren<LinkPanel*>().isEmpty());

    layer->clear();
    EXPECT_TRUE(page.findChildren<MediaControl*>().isEmpty());
}

TEST_F(PageObjectLayerTest, MediaCuesDriveTheFirstControlWithTheirResource)
{
    layer->showRebuilt(pageObjects());
    // Holds plain pointers to the controls, which stay usable here because the test does not
    // rebuild the page again.
    const auto controls = layer->mediaControls();

    // Controls 1 and 2 both carry resource 7; the search stops at the first match, so only control
    // 1 starts.
    layer->applyMediaCue(cue(7, 1), false);
    EXPECT_FALSE(controls[0]->followsProgress());
    EXPECT_TRUE(controls[1]->followsProgress());
    EXPECT_FALSE(controls[2]->followsProgress()); // same resource, second in line

    layer->applyMediaCue(cue(7, 2), false);
    EXPECT_FALSE(controls[1]->followsProgress());
    EXPECT_FALSE(controls[1]->isPlaying());
    // Pausing a control that is not playing leaves it paused, timer off.
    layer->applyMediaCue(cue(5, 2), false);
    EXPECT_FALSE(controls[0]->followsProgress());

    // A missing control, an attachment's cue and the editor's shown-only
    // cue start nothing.
    layer->applyMediaCue(cue(99, 1), false);
    MediaCue attachmentCue = cue(5, 1);
    // Resource 5 with action 1 would start control 0 if it were a sound cue, so the object class
    // alone must hold it back.
    attachmentCue.objectClass = 1;
    layer->applyMediaCue(attachmentCue, false);
    layer->applyMediaCue(cue(5, 1), true);
    for (const MediaControl* control : controls)
        EXPECT_FALSE(control->followsProgress());
}

TEST_F(PageObjectLayerTest, AttachmentsOpenAndSaveThroughTheDesktopUnlessLocked)
{
    layer->showRebuilt(pageObjects());
    AttachmentPanel* attachment = layer->attachmentControls()[0];
    // A double click on the panel takes the same route as openAttachment, ending in the recorded
    // openUrl call.
    QTest::mouseDClick(attachment, Qt::LeftButton, {}, QPoint(60, 20));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(attachmentPath));

    // The second attachment's file was never written: nothing to open.
    EXPECT_FALSE(layer->attachmentControls()[1]->openAttachment());

    locked = true;
    QTest::mouseDClick(attachment, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(opened.size(), 1);
    // Exactly one message so far: the lock refusal. The failed attempt on the missing file above
    // was silent.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, kLockedText);

    // Saving a copy works while locked: nothing leaves the program. An
    // existing file is replaced.
    savePath = folder.file(QStringLiteral("copy.doc"));
    test::writeFile(savePath, "old and longer than nothing");
    EXPECT_TRUE(attachment->saveAttachmentAs());
    // The dialog is offered the stored file's own name, prefix included, not the display name
    // 讲义.doc.
    EXPECT_EQ(suggestedNames.value(0), QStringLiteral("lsn0_9讲义.doc"));
    EXPECT_EQ(test::readFile(savePath), QByteArray(3000, 'a'));

    // Cancelling returns false without a message, which the final count relies on: one for the
    // lock and one for the failed copy.
    savePath.clear(); // cancelled
    EXPECT_FALSE(attachment->saveAttachmentAs());
    savePath = folder.file(QStringLiteral("no-such-folder/copy.doc"));
    EXPECT_FALSE(attachment->saveAttachmentAs());
    EXPECT_EQ(prompter.messages.size(), 2u); // the failed copy is reported
}

// An attachment that would run code is opened only after the user agrees.
TEST_F(PageObjectLayerTest, AttachmentThatCanRunCodeAsksFirst)
{
    RebuiltObjects objects;
    const QString entry = folder.file(QStringLiteral("lsn0_3start.desktop"));
    test::writeFile(entry, "[Desktop Entry]\nType=Application\nExec=sh -c x\n");
    objects.attachments.push_back({3, {300, 40}, entry, QStringLiteral("start.desktop"), 40});
    layer->showRebuilt(objects);
    AttachmentPanel* attachment = layer->attachmentControls()[0];

    // Answers are used up in order, so the first attempt is declined and the second accepted.
    prompter.yesNoAnswers = {false, true};
    EXPECT_FALSE(attachment->openAttachment());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_TRUE(prompter.questions[0].contains(QStringLiteral("start.desktop")));
    EXPECT_TRUE(attachment->openAttachment());
    EXPECT_EQ(opened.value(0), QUrl::fromLocalFile(entry));
}

// The pointer moves from (20, 20) to (60, 50) inside the panel, a shift of (40, 30), which takes
// the panel from (300, 40) to (340, 70).
TEST_F(PageObjectLayerTest, AttachmentPanelCanBeDraggedWithoutOpening)
{
    layer->showRebuilt(pageObjects());
    AttachmentPanel* attachment = layer->attachmentControls()[0];
    QTest::mousePress(attachment, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(attachment, QPoint(60, 50));
    QTest::mouseRelease(attachment, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(attachment->pos(), QPoint(340, 70));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PageObjectLayerTest, LinksOpenWebAddressesFromPanelOrPicture)
{
    RebuiltObjects objects = pageObjects();
    objects.links.push_back({{500, 80},
                             QStringLiteral("      本机文件"),
                             QColor(Qt::darkCyan),
                             QStringLiteral("file:///etc/passwd"),
                             2,
                             QStringLiteral("WEBLINK_2"),
                             QStringLiteral("双击打开")});
    layer->showRebuilt(objects);
    LinkPanel* web = layer->linkPanels()[0];
    QTest::mouseDClick(web, Qt::LeftButton, {}, QPoint(60, 12));
    // The picture is a child label that receives its own mouse events, so its double click is
    // tested apart from the panel's. The cast is needed because picture() hands out a const
    // pointer and QTest wants a mutable widget.
    QTest::mouseDClick(const_cast<QLabel*>(web->picture()), Qt::LeftButton, {}, QPoint(8, 8));
    // One address per double click: neither route may open the link twice.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://www.example.org/read")));

    EXPECT_FALSE(layer->linkPanels()[1]->openTarget()); // never a local file
    locked = true;
    EXPECT_FALSE(web->openTarget());
    EXPECT_EQ(opened.size(), 2);
    // The single message belongs to the lock; refusing the local file said nothing.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, kLockedText);
}

TEST_F(PageObjectLayerTest, MovieCoverHandsTheMovieToTheDesktopWhenClicked)
{
    FlashMovieObject movie{moviePath, QRect(100, 200, 320, 240), 0};
    layer->beginTimedSetup();
    layer->showFlashMovie(movie);
    MovieCover* cover = layer->movieCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->geometry(), movie.bounds);
    const QImage shot = test::renderWidget(*cover, QStringLiteral("movie-cover"));
    // A corner pixel shows the plain black background, while (160, 120) is the centre of the 320
    // by 240 cover, where the picture is drawn.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(160, 120), QColor(Qt::black)); // the play picture

    locked = true;
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(160, 120));
    EXPECT_TRUE(opened.isEmpty());
    // A refused click must leave the cover in place so that the user can try again after
    // unlocking.
    EXPECT_TRUE(cover->isVisible());

    locked = false;
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(160, 120));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(moviePath));
    // Once the desktop has taken the movie, the cover hides itself.
    EXPECT_FALSE(cover->isVisible());

    // A movie that asks to play at once is covered all the same; a missing
    // file leaves the page without one.
    movie.playMode = 1;
    layer->showFlashMovie(movie);
    EXPECT_NE(layer->movieCover(), nullptr);
    // Still the one address from the click: showing a movie does not open it, whatever its play
    // mode.
    EXPECT_EQ(opened.size(), 1);
    layer->showFlashMovie({folder.file(QStringLiteral("1.swf")), QRect(0, 0, 10, 10), 0});
    // The cover from the previous call is gone too, so a missing file does not leave an older
    // movie on the page.
    EXPECT_EQ(layer->movieCover(), nullptr);
}

TEST_F(PageObjectLayerTest, TimedSetupReplacesTheOlderPagesTrackAndAttachment)
{
    layer->showSoundTrack({folder.file(QStringLiteral("0.mp3")), {1, 1}});
    ASSERT_NE(layer->soundTrack(), nullptr);
    EXPECT_EQ(layer->soundTrack()->pos(), QPoint(1, 1));
    // Creating the track does not count as playing; that state changes with the playingChanged
    // signal below.
    EXPECT_FALSE(layer->stillPlaying());
    test::renderWidget(*layer->soundTrack(), QStringLiteral("sound-track"));
    layer->showAttachmentPanel({{40, 60}, attachmentPath, QStringLiteral("讲义.doc"), 3000});
    ASSERT_NE(layer->attachmentPanel(), nullptr);
    const AttachmentView& view = layer->attachmentPanel()->view();
    EXPECT_EQ(layer->attachmentPanel()->pos(), QPoint(40, 60));
    // This panel puts the size in brackets, unlike the rebuilt attachments, which show a bare 2.93
    // Kb for the same 3000 bytes.
    EXPECT_EQ(view.size, QStringLiteral("(2.93 Kb)"));
    EXPECT_EQ(view.nameHint, attachmentPath);
    test::renderWidget(*layer->attachmentPanel(), QStringLiteral("attachment-panel"));

    // The end of the page waits while the track plays.
    emit layer->soundTrack()->playingChanged(true);
    EXPECT_TRUE(layer->stillPlaying());

    layer->beginTimedSetup();
    // No playingChanged(false) was sent, so removing the track must itself reset the state;
    // otherwise the page would wait for a track that is gone.
    EXPECT_FALSE(layer->stillPlaying());
    EXPECT_EQ(layer->soundTrack(), nullptr);
    EXPECT_EQ(layer->attachmentPanel(), nullptr);
    TrackCue pause;
    layer->applyTrackCue(pause); // no track: nothing happens
    EXPECT_TRUE(page.findChildren<SoundTrackWindow*>().isEmpty());
}

} // namespace
} // namespace lsn

namespace lsn {
namespace {

// On a page shown scaled, controls sit at their page positions times the
// scale whether they were made before or after it changed; the movie cover
// covers the scaled movie area.
TEST_F(PageObjectLayerTest, ControlsFollowThePagesScale)
{
    layer->showRebuilt(pageObjects());
    // Changes controls that already exist: (10, 80) times 0.5 gives (5, 40). Link panels move but
    // keep their 120 by 24 size.
    layer->setPageScale(0.5);
    EXPECT_EQ(layer->mediaControls()[1]->pos(), QPoint(5, 40));
    EXPECT_EQ(layer->attachmentControls()[0]->pos(), QPoint(150, 20));
    EXPECT_EQ(layer->linkPanels()[0]->pos(), QPoint(250, 20));
    EXPECT_EQ(layer->linkPanels()[0]->size(), QSize(120, 24)); // still usable

    // Clears only the timed objects; the rebuilt sound controls survive and are checked again at
    // the end. The track and movie that follow are created with the scale already at 0.5.
    layer->beginTimedSetup();
    layer->showSoundTrack({folder.file(QStringLiteral("0.mp3")), {100, 60}});
    layer->showFlashMovie({moviePath, QRect(100, 200, 320, 240), 0});
    EXPECT_EQ(layer->soundTrack()->pos(), QPoint(50, 30));
    // Unlike the panels, the cover scales in size as well as position, since it has to match the
    // movie area.
    EXPECT_EQ(layer->movieCover()->geometry(), QRect(50, 100, 160, 120));

    // The scale is absolute, not a factor on the current one: 1.0 brings every checked control
    // back to its page position instead of leaving it at half.
    layer->setPageScale(1.0);
    EXPECT_EQ(layer->mediaControls()[1]->pos(), QPoint(10, 80));
    EXPECT_EQ(layer->soundTrack()->pos(), QPoint(100, 60));
    EXPECT_EQ(layer->movieCover()->geometry(), QRect(100, 200, 320, 240));
}

} // namespace
} // namespace lsn
