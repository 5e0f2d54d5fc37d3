#include "PlayerWindowSupport.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/widgets/ScreenLock.h"
#include "core/audio/AudioMessages.h"
#include "core/audio/FallbackAudioOutput.h"
#include "core/audio/NullAudioOutput.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/PasswordDigest.h"
#include "core/format/StreamZLib.h"
#include "os/CommandChannel.h"
#include "support/CoursewareBuilder.h"
#include "support/SlideFixtures.h"
#include "ui/SectionListWidget.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// Three sections of two seconds of voice each; the drawing of each ends
// after about a third of a second.
QString shortLesson(const TempDir& dir, const QString& name = QStringLiteral("short.lsn"))
{
    // The sections last 2 seconds each, so the lesson totals 6 seconds, the 00:00:06 that the
    // first test expects. The titles are checked there too, in the section menu. Keep voice and
    // duration equal when changing either, and adjust the tests that count on three sections.
    CoursewareBuilder builder;
    for (const char* title : {"第 1 节", "第 2 节", "第 3 节"})
        builder.page(QString::fromUtf8(title))
            .events(penEvents(12, 30))
            .audio(voice(2))
            .duration(2);
    const QString path = dir.file(name);
    // EXPECT is used because the ASSERT macros return without a value and so compile only in
    // functions that return void. A failed save is reported, and the path is still returned to the
    // caller.
    EXPECT_TRUE(builder.save(path));
    return path;
}

// Two sections whose drawing runs for twenty seconds.
QString longLesson(const TempDir& dir)
{
    // 200 points at 100 ms steps give 20 seconds of drawing, matching the voice and the duration.
    // That leaves room to pause, to seek to seconds 7 and 12 and to pause again before the section
    // runs out, and it makes 20 the slider's maximum.
    CoursewareBuilder builder;
    for (const char* title : {"长 1", "长 2"})
        builder.page(QString::fromUtf8(title))
            .events(penEvents(200, 100))
            .audio(voice(20))
            .duration(20);
    const QString path = dir.file(QStringLiteral("long.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

void sendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    // The event is delivered synchronously, so callers can check its effect on the very next line.
    // It stays owned by this function, which is why it can live on the stack; a posted event would
    // have to be allocated. No release event follows the press.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

bool hasInk(const QImage& image)
{
    // Looks at every second pixel in both directions, one in four, and stops at the first dark
    // one. The test is on grey level, not on strokes: a black picture counts as ink, and so does
    // the blue (0, 0, 200), whose grey is 31. An image without pixels has no ink.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}

} // namespace

TEST(PlayerWindow, OpensACoursewareAndPlaysItsFirstSection)
{
    PlayerFixture f;
    // Nothing here triggers the play action: opening alone has to select section 0 and start it,
    // as the checks on the current section and on isPlaying show.
    f.window->openCourseware(shortLesson(f.dir));
    EXPECT_TRUE(f.messageTexts().isEmpty());
    EXPECT_EQ(f.window->sectionCount(), 3);
    EXPECT_EQ(f.window->currentSection(), 0);
    EXPECT_EQ(f.window->fileVersion(), 4);
    EXPECT_EQ(f.window->totalText(), QStringLiteral("   00:00:06"));
    EXPECT_TRUE(f.window->isPlaying());
    auto* menu = f.window->findChild<QMenu*>(QStringLiteral("menuSections"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("小节(3)"));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("第 2 节"));

    // Enabled while the first of three sections plays.
    EXPECT_FALSE(f.action("actPlay")->isEnabled());
    EXPECT_TRUE(f.action("actPause")->isEnabled());
    EXPECT_TRUE(f.action("actStop")->isEnabled());
    EXPECT_FALSE(f.action("actPrevious")->isEnabled());
    EXPECT_TRUE(f.action("actNext")->isEnabled());
    // The drawing appears over time, so the page may still be blank right after the open. The wait
    // ends as soon as the first dark pixel shows.
    EXPECT_TRUE(waitUntil([&] { return hasInk(f.window->shownPage()); }));

    f.action("actStop")->trigger();
    EXPECT_TRUE(f.action("actPlay")->isEnabled());
    EXPECT_FALSE(f.action("actPause")->isEnabled());
    EXPECT_EQ(f.window->elapsedText(), QStringLiteral("00:00:00"));

    // A click on a menu item selects its section.
    menu->actions()[2]->trigger();
    EXPECT_EQ(f.window->currentSection(), 2);
    EXPECT_FALSE(f.action("actNext")->isEnabled());
    EXPECT_TRUE(f.action("actPrevious")->isEnabled());
}

TEST(PlayerWindow, PasswordAndVersionTexts)
{
    PlayerFixture f;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("密")).events(penEvents(3, 10)).audio(voice(1)).duration(1);
    builder.password(QStringLiteral("opensesame"));
    const QString locked = f.dir.file(QStringLiteral("locked.lsn"));
    ASSERT_TRUE(builder.save(locked));

    // One answer is used per open, in this order: a wrong password, a cancelled prompt, then the
    // right password with blanks around it. The first two both end in the wrong-password message,
    // so cancelling is reported like a mistake. The third opens the file, and the remembered
    // password checked below has lost its blanks.
    f.prompter.passwordAnswers = {QStringLiteral("wrong"), std::nullopt,
                                  QStringLiteral(" opensesame ")};
    f.window->openCourseware(locked);
    f.window->openCourseware(locked);
    ASSERT_EQ(f.prompter.messages.size(), 2u);
    for (const auto& shown : f.prompter.messages) {
        EXPECT_EQ(shown.text, QStringLiteral("对不起，课件播放密码错误。"));
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
    }
    EXPECT_EQ(f.window->sectionCount(), 0);

    f.window->openCourseware(locked);
    EXPECT_EQ(f.window->sectionCount(), 1);
    EXPECT_EQ(f.prompter.messages.size(), 2u);
    EXPECT_EQ(f.prompter.passwordRequests.back().heading, QStringLiteral("课件密码"));
    EXPECT_EQ(f.prompter.passwordRequests.back().label, QStringLiteral("输入课件播放密码："));
    // The confirmed password is remembered, in protected form, and offered next time.
    EXPECT_EQ(f.window->settings().lastPassword(), QStringLiteral("opensesame"));
    // This open is made for its prompt: the field must come up filled with the password stored by
    // the previous success.
    f.prompter.passwordAnswers = {QStringLiteral("opensesame")};
    f.window->openCourseware(locked);
    EXPECT_EQ(f.prompter.passwordRequests.back().initialText, QStringLiteral("opensesame"));

    // Versions 1 and 2 are refused with a message and leave the open lesson
    // alone; version 0 opens nothing and says nothing.
    const QByteArray bytes = readFile(shortLesson(f.dir));
    // The order matters. The locked lesson with its one section is still open, and versions 2 and
    // 1 must leave that count at 1. Version 0 comes last because it empties the window, after
    // which nothing would be left to show that a refused file keeps the open lesson.
    for (char version : {char(2), char(1), char(0)}) {
        QByteArray old = bytes;
        // Byte 5 of the file holds the version. The other bytes stay those of a good lesson, so
        // the version alone decides the outcome.
        old[5] = version;
        const QString path = f.dir.file(QStringLiteral("old%1.lsn").arg(int(version)));
        writeFile(path, old);
        // Without clearing, the message from the previous round would still be counted and the
        // size checks below would fail.
        f.prompter.messages.clear();
        f.window->openCourseware(path);
        if (version == 0) {
            EXPECT_TRUE(f.prompter.messages.empty());
            EXPECT_EQ(f.window->sectionCount(), 0);
        } else {
            ASSERT_EQ(f.prompter.messages.size(), 1u);
            EXPECT_EQ(f.prompter.messages[0].text,
                      QStringLiteral("Lumo文件打开失败，文件版本过低。"));
            EXPECT_EQ(f.prompter.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(f.window->sectionCount(), 1);
        }
    }
}

TEST(PlayerWindow, AdvancesAtTheEndOfEachSectionButNotPastTheLast)
{
    PlayerFixture f;
    // The spy is attached before the open because playback begins there; attached later, it could
    // miss an early signal.
    QSignalSpy finished(f.window.get(), &TPlay2Form::sectionFinished);
    f.window->openCourseware(shortLesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    // Each recorded emission is a list of arguments, and its first is the index of the section
    // that ended. The three must arrive in playing order.
    EXPECT_EQ(finished[0][0].toInt(), 0);
    EXPECT_EQ(finished[1][0].toInt(), 1);
    EXPECT_EQ(finished[2][0].toInt(), 2);
    // Gives a wrong step past the last section time to show. Checking straight away would pass
    // even if a restart or a fourth signal were about to follow.
    pump(1500);
    EXPECT_EQ(f.window->currentSection(), 2);
    EXPECT_EQ(finished.count(), 3);
    EXPECT_FALSE(f.window->playbackThread().isRunning());
}

// Sections without voice (a picture, a page recorded silently) stay at
// their end.
TEST(PlayerWindow, SectionsWithoutVoiceDoNotAdvance)
{
    PlayerFixture f;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("无声 1")).events(penEvents(5, 20));
    builder.page(QStringLiteral("无声 2")).events(penEvents(5, 20));
    const QString path = f.dir.file(QStringLiteral("silent.lsn"));
    ASSERT_TRUE(builder.save(path));
    f.window->openCourseware(path);
    // With no voice there is nothing to pause, so the action is off although the page has a
    // drawing.
    EXPECT_FALSE(f.action("actPause")->isEnabled());
    // The drawing lasts about 100 ms (5 points, 20 ms apart), so 2 seconds is long past its end.
    // Had the section advanced, the index would be 1 by now.
    pump(2000);
    EXPECT_EQ(f.window->currentSection(), 0);
}

// Without a sound device the failure box comes once per session; every
// section still plays, silently, and the status bar says so.
TEST(PlayerWindow, MissingSoundDeviceIsReportedOnceThenPlaysSilently)
{
    // A device that never opens, as with no sound server.
    class NoDevice : public AudioOutput
    {
    public:
        explicit NoDevice(Prompter& prompter) : prompter_(prompter) {}
        int start(const QByteArray&) override
        {
            // The device reports its own failure on each start, so the number of messages equals
            // the number of times it was tried. That is what lets the test tell one attempt from
            // one attempt per section.
            prompter_.showMessage(outputOpenFailedText(-3), MessageIcon::Warning);
            return -3;
        }
        qint64 position() const override { return 0; }
        void close() override {}
        bool isOpen() const override { return false; }

    private:
        Prompter& prompter_;
    };
    // The factory is handed the fixture's prompter, so the device's message lands in the same list
    // that messageTexts reads. The fallback gets the failing device first and the silent one
    // second.
    PlayerFixture f(false, [](Prompter& prompter) {
        return std::make_unique<FallbackAudioOutput>(std::make_unique<NoDevice>(prompter),
                                                     std::make_unique<NullAudioOutput>());
    });
    QSignalSpy finished(f.window.get(), &TPlay2Form::sectionFinished);
    f.window->openCourseware(shortLesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    // Going back plays another section after the failure. If the failing device were tried again
    // for it, a second message would break the check on the next line.
    f.action("actPrevious")->trigger();
    EXPECT_EQ(f.messageTexts(), QStringList({outputOpenFailedText(-3)}));
    auto* bar = f.window->findChild<QStatusBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("播放设备不可用，课件无声播放。"));
}

TEST(PlayerWindow, PauseResumeAndSeek)
{
    PlayerFixture f;
    f.window->openCourseware(longLesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return f.window->playbackThread().audioSecond() >= 1; }));

    // The drawing runs out its last second before the thread holds; the
    // pause cannot be toggled meanwhile.
    // The play menu shows one "播放" whatever the state: while paused it is
    // the pause entry, which resumes.
    const auto playEntries = [&] {
        int count = 0;
        for (QAction* title : f.window->menuBar()->actions())
            if (title->menu() && title->text() == QStringLiteral("播放"))
                for (QAction* item : title->menu()->actions())
                    count += item->isVisible() && item->text() == QStringLiteral("播放");
        return count;
    };
    EXPECT_EQ(playEntries(), 1);
    f.action("actPause")->trigger();
    EXPECT_EQ(f.window->pauseCaption(), QStringLiteral("播放"));
    EXPECT_TRUE(f.window->playbackThread().isRunning());
    EXPECT_FALSE(f.action("actPause")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return f.action("actPause")->isEnabled(); }));
    EXPECT_FALSE(f.window->playbackThread().isRunning());
    EXPECT_FALSE(f.action("actPlay")->isEnabled());
    EXPECT_EQ(playEntries(), 1);
    auto* playButton = f.window->findChild<QToolButton*>(QStringLiteral("button_play"));
    ASSERT_NE(playButton, nullptr);
    EXPECT_FALSE(playButton->isHidden()) << "the tool bar keeps its play button";

    // Resuming starts again at the slider's second.
    auto* slider = f.window->findChild<QSlider*>(QStringLiteral("sliderPosition"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximum(), 20);
    slider->setValue(7);
    f.action("actPause")->trigger();
    EXPECT_EQ(f.window->pauseCaption(), QStringLiteral("暂停"));
    EXPECT_EQ(playEntries(), 1);
    EXPECT_EQ(f.window->playbackThread().startSecond(), 7);
    EXPECT_TRUE(f.window->playbackThread().isRunning());

    // Dragging only records the position; releasing seeks.
    slider->setSliderDown(true);
    slider->setValue(12);
    EXPECT_EQ(f.window->playbackThread().startSecond(), 7);
    slider->setSliderDown(false);
    EXPECT_EQ(f.window->playbackThread().startSecond(), 12);
    ASSERT_TRUE(waitUntil([&] { return f.window->elapsedText() >= QStringLiteral("00:00:12"); }));
    EXPECT_TRUE(hasInk(f.window->shownPage()));

    // Space toggles the pause from anywhere in the window.
    auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("pageScrollBox"));
    sendKey(scroll, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(f.window->pauseCaption(), QStringLiteral("播放"));
    ASSERT_TRUE(waitUntil([&] { return f.action("actPause")->isEnabled(); }));
    sendKey(scroll, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(f.window->pauseCaption(), QStringLiteral("暂停"));
}

TEST(PlayerWindow, SectionKeysAreNAndPWhateverTheCase)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir));
    auto* list = f.window->findChild<SectionListWidget*>(QStringLiteral("lbPagesList"));
    ASSERT_TRUE(list);
    // The rows build on each other, since each expected section is the result of all presses so
    // far. From 0, Shift+N gives 1, 9 is ignored, n gives 2, and another n stays at the last
    // section. P goes back to 1, Ctrl+P is ignored, p gives 0 and the down arrow leaves it there.
    // Inserting or moving a row changes the expectations after it.
    const struct
    {
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        int section;
    } presses[] = {
        {Qt::Key_N, "N", Qt::ShiftModifier, 1}, // Shift
        {Qt::Key_9, "9", {}, 1},
        {Qt::Key_N, "n", {}, 2},
        {Qt::Key_N, "n", {}, 2},
        {Qt::Key_P, "P", {}, 1}, // Caps Lock: no modifier, upper-case text
        {Qt::Key_P, "p", Qt::ControlModifier, 1},
        {Qt::Key_P, "p", {}, 0},
        {Qt::Key_Down, "", {}, 0},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.text);
        sendKey(list, press.key, QString::fromUtf8(press.text), press.modifiers);
        EXPECT_EQ(f.window->currentSection(), press.section);
        // The list's own mark is checked besides the window's index, because the two could drift
        // apart when a key changes the section.
        EXPECT_EQ(list->current(), press.section);
    }
}

TEST(PlayerWindow, DamagedFilesOpenWhatCanBeRead)
{
    PlayerFixture f;
    const QString whole = shortLesson(f.dir);
    const QByteArray bytes = readFile(whole);
    CoursewareBuilder reference;
    const auto loaded = loadReadablePages(whole);
    const qint64 thirdBlob = loaded->Pages[2]->Entry.blobOffset();

    const QString cut = f.dir.file(QStringLiteral("cut.lsn"));
    writeFile(cut, bytes.left(thirdBlob + 20));
    f.window->openCourseware(cut);
    EXPECT_TRUE(f.prompter.messages.empty()) << "a notice, not a box: the lesson plays";
    EXPECT_EQ(f.window->sectionCount(), 2);
    EXPECT_EQ(f.noticeTexts(),
              QStringList{QStringLiteral("课件已损坏：3 个小节中只打开了前 2 个。")});

    // Damage inside a page: its blob is garbage past its first bytes.
    QByteArray scrambled = bytes;
    const qint64 firstBlob = loaded->Pages[0]->Entry.blobOffset();
    for (qint64 i = firstBlob + 16; i < thirdBlob; ++i)
        scrambled[i] = char((i * 131) & 0xff);
    const QString broken = f.dir.file(QStringLiteral("broken.lsn"));
    writeFile(broken, scrambled);
    f.window->openCourseware(broken);
    f.window->selectSection(1);
    f.window->selectSection(2);
    EXPECT_EQ(f.window->currentSection(), 2);
    EXPECT_EQ(f.noticeTexts().size(), 1) << "every section is there";

    // Noise from the first byte on: whatever the header says, nothing breaks.
    for (quint32 seed : {1u, 2u, 3u}) {
        const QString noise = f.dir.file(QStringLiteral("noise%1.lsn").arg(seed));
        writeFile(noise, noiseBytes(4000, seed));
        f.window->openCourseware(noise);
        pump(100);
    }
}

TEST(PlayerWindow, FilesThatAreNotCoursewaresAreNamedBeforeAnyPassword)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir));
    // The count of the open lesson is kept to compare with after the refusal, which must come
    // before the old lesson is given up.
    const int sections = f.window->sectionCount();
    const QString text = f.dir.file(QStringLiteral("passwd.lsn"));
    writeFile(text, "root:x:0:0:root:/root:/bin/bash\n"
                    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    f.prompter.messages.clear();
    f.window->openCourseware(text);
    EXPECT_TRUE(f.prompter.passwordRequests.empty());
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, QStringLiteral("Lumo文件打开失败，格式不正确。"));
    EXPECT_EQ(f.window->sectionCount(), sections); // the open lesson stays
}

TEST(PlayerWindow, PictureOpensAsOneSectionNotebook)
{
    PlayerFixture f;
    QImage picture(320, 200, QImage::Format_RGB32);
    // Black makes the picture itself satisfy hasInk, as there is no drawing on this page to wait
    // for.
    picture.fill(Qt::black);
    // The upper-case suffix checks that the choice by extension ignores case. For the same reason
    // the format is named explicitly when saving.
    const QString path = f.dir.file(QStringLiteral("board.BMP"));
    ASSERT_TRUE(picture.save(path, "BMP"));
    f.window->openLocalFile(path);
    EXPECT_EQ(f.window->sectionCount(), 1);
    EXPECT_EQ(f.window->fileVersion(), 3);
    auto* list = f.window->findChild<SectionListWidget*>(QStringLiteral("lbPagesList"));
    EXPECT_EQ(list->section(0).name, QStringLiteral("我的教案"));
    ASSERT_TRUE(waitUntil([&] { return hasInk(f.window->shownPage()); }));
    EXPECT_EQ(f.window->shownPage().size(), QSize(320, 200));
    EXPECT_FALSE(f.action("actPause")->isEnabled());
}

TEST(PlayerWindow, OpenDialogDispatchesByExtension)
{
    PlayerFixture f;
    const QString lesson = shortLesson(f.dir);
    const QString notes = f.dir.file(QStringLiteral("mine.lsnn"));
    writeFile(notes, "notes");
    // One answer serves each of the three triggers: the first cancels, the second picks the notes
    // file and the third the lesson. The cancelled dialog must say nothing, so a single message is
    // expected in the end, and the three sections come from the last answer.
    f.files.answers = {QString(), notes, lesson};
    for (int i = 0; i < 3; ++i)
        f.action("actOpen")->trigger();
    EXPECT_EQ(f.files.captions.front(), QStringLiteral("打开"));
    EXPECT_EQ(f.files.filters.front().front(),
              QStringLiteral("Lumo支持的文件(*.lsn *.lsnn *.lsnf *.gif *.jpg *.jpeg *.bmp)"));
    // The notes file goes to the notes, which refuse these bytes.
    ASSERT_EQ(f.messageTexts().size(), 1);
    // Only the beginning is compared, because the reason in the brackets depends on how the notes
    // reader fails.
    EXPECT_TRUE(f.messageTexts().front().startsWith(QStringLiteral("笔记文件打开失败(")));
    EXPECT_TRUE(f.noticeTexts().isEmpty());
    EXPECT_EQ(f.window->sectionCount(), 3);
}

TEST(PlayerWindow, DroppedFoldersAndUnreadableFilesAreIgnored)
{
    PlayerFixture f;
    const QString lesson = shortLesson(f.dir);
    const QString unreadable = f.dir.file(QStringLiteral("locked.lsn"));
    writeFile(unreadable, readFile(lesson));
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    // Permissions do not bind the root user, who can read the file anyway. The flag records what
    // really holds, and the unreadable case is skipped when it cannot be set up.
    const bool root = QFileInfo(unreadable).isReadable();

    const auto drop = [&](const QList<QUrl>& urls) { f.window->openDroppedFiles(urls); };
    // The folder comes first and the good lesson second, so opening anything would mean that the
    // window looked beyond the first item. The last drop swaps the two and must open the lesson.
    drop({QUrl::fromLocalFile(f.dir.path()), QUrl::fromLocalFile(lesson)});
    EXPECT_EQ(f.window->sectionCount(), 0) << "only the first dropped item counts";
    if (!root) {
        drop({QUrl::fromLocalFile(unreadable)});
        EXPECT_EQ(f.window->sectionCount(), 0);
    }
    drop({QUrl::fromLocalFile(lesson), QUrl::fromLocalFile(f.dir.path())});
    EXPECT_EQ(f.window->sectionCount(), 3);
}

TEST(PlayerWindow, ExportWritesEverySectionWithoutAdvancing)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir));
    const QString folder = f.dir.file(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    QSignalSpy finished(f.window.get(), &TPlay2Form::sectionFinished);
    f.files.answers = {folder};
    f.action("actExportImages")->trigger();
    EXPECT_EQ(f.files.captions.back(), QStringLiteral("请选择被导出图像存放的目录"));
    ASSERT_TRUE(waitUntil([&] { return !f.window->exporting(); }));
    EXPECT_EQ(f.messageTexts(), QStringList({QStringLiteral("导出完成。")}));
    // PNG unless BMP is chosen; the choice is remembered.
    const auto expectPictures = [&](const char* format, const QByteArray& magic) {
        for (int i = 0; i < 3; ++i) {
            const QString path = QDir(folder).filePath(QStringLiteral("%1.%2").arg(i).arg(format));
            const QImage image(path);
            EXPECT_EQ(image.size(), QSize(900, 600)) << path.toStdString();
            EXPECT_TRUE(hasInk(image)) << path.toStdString();
            EXPECT_EQ(readFile(path).left(magic.size()), magic);
        }
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("3.%1").arg(format))));
    };
    expectPictures("png", QByteArray("\x89PNG"));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("0.bmp"))));
    pump(1500);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(f.window->currentSection(), 0);

    f.action("actImageFormat_bmp")->trigger();
    EXPECT_TRUE(f.action("actImageFormat_bmp")->isChecked());
    EXPECT_FALSE(f.action("actImageFormat_png")->isChecked());
    EXPECT_EQ(f.window->settings().store().value(QStringLiteral("Play2ExportImageFormat")),
              QStringLiteral("bmp"));
    f.files.answers = {folder};
    f.action("actExportImages")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !f.window->exporting(); }));
    expectPictures("bmp", QByteArray("BM"));
}

TEST(PlayerWindow, ExportPdfWritesAPagePerSection)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir));
    EXPECT_TRUE(f.action("actExportPdf")->isEnabled());
    // The name given without its suffix gets it.
    f.files.answers = {f.dir.file(QStringLiteral("lesson"))};
    f.action("actExportPdf")->trigger();
    EXPECT_EQ(f.files.captions.back(), QStringLiteral("导出PDF"));
    EXPECT_EQ(f.files.proposedNames.back(), f.dir.file(QStringLiteral("short.pdf")));
    ASSERT_TRUE(waitUntil([&] { return !f.window->exporting(); }));
    EXPECT_EQ(f.messageTexts(), QStringList({QStringLiteral("导出完成。")}));
    const QByteArray pdf = readFile(f.dir.file(QStringLiteral("lesson.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 3);
    EXPECT_EQ(f.window->currentSection(), 0);

    // A file that cannot be written is told, and nothing is left.
    f.files.answers = {f.dir.file(QStringLiteral("missing/folder/x.pdf"))};
    f.action("actExportPdf")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !f.window->exporting(); }));
    ASSERT_EQ(f.messageTexts().size(), 2);
    EXPECT_TRUE(f.messageTexts().back().startsWith(QStringLiteral("导出PDF失败：")));
    EXPECT_FALSE(QFile::exists(f.dir.file(QStringLiteral("missing"))));
}

// Both export dialogs propose the lesson's name in its folder, then the
// folder each one last wrote to, each its own.
TEST(PlayerWindow, ExportDialogsProposeTheLessonsNameAndRememberTheirFolder)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir, QStringLiteral("第一课.lsn")));
    const QString elsewhere = f.dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char* action;
        QString suffix;
        QString folderKey;
    } dialogs[] = {
        {"actExportPdf", QStringLiteral(".pdf"), QStringLiteral("Play2ExportPdfFolder")},
        {"actExportVideo", QStringLiteral(".mp4"), QStringLiteral("Play2ExportVideoFolder")}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.action);
        const qsizetype messages = f.messageTexts().size();
        f.prompter.yesNoAnswers = {true}; // the video: the whole lesson
        f.files.answers = {QDir(elsewhere).filePath(QStringLiteral("out"))};
        f.action(d.action)->trigger();
        EXPECT_EQ(f.files.proposedNames.back(), f.dir.file(QStringLiteral("第一课") + d.suffix));
        ASSERT_TRUE(waitUntil([&] { return f.messageTexts().size() == messages + 1; }));
        EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("out") + d.suffix)))
            << qPrintable(f.messageTexts().back());
        EXPECT_EQ(f.window->settings().store().value(d.folderKey), elsewhere);

        f.prompter.yesNoAnswers = {true};
        f.files.answers = {}; // cancelled
        f.action(d.action)->trigger();
        EXPECT_EQ(f.files.proposedNames.back(),
                  QDir(elsewhere).filePath(QStringLiteral("第一课") + d.suffix));
    }
}

// The exports draw on a worker. Quitting while one draws a page that would
// take seconds stops it mid-page; nothing half written is left.
TEST(PlayerWindow, QuitDuringAnExportLeavesNoHalfFile)
{
    for (const char* action : {"actExportPdf", "actExportImages"}) {
        SCOPED_TRACE(action);
        PlayerFixture f;
        f.window->show();
        CoursewareBuilder builder;
        builder.page(QStringLiteral("重"), 4096, 2048).events(heavyPenEvents(200000));
        const QString lesson = f.dir.file(QStringLiteral("heavy.lsn"));
        ASSERT_TRUE(builder.save(lesson));
        f.window->openCourseware(lesson);
        const QString folder = f.dir.file(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        f.files.answers = {QDir(folder).filePath(QStringLiteral("heavy.pdf"))};
        if (QByteArray(action) == "actExportImages")
            f.files.answers = {folder};
        f.action(action)->trigger();
        ASSERT_TRUE(f.window->exporting());
        f.action("actExit")->trigger();
        EXPECT_TRUE(waitUntil([&] { return !f.window->isVisible() && !f.window->exporting(); }));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(f.messageTexts().isEmpty()) << f.messageTexts().join(u'|').toStdString();
    }
}

TEST(PlayerWindow, SnapshotSavesTheShownPage)
{
    PlayerFixture f;
    f.window->openCourseware(shortLesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return hasInk(f.window->shownPage()); }));
    const QString bmp = f.dir.file(QStringLiteral("snap.bmp"));
    const QString jpg = f.dir.file(QStringLiteral("snap.jpg"));
    // The two snapshots differ in suffix alone, and the suffix decides the format written, as the
    // leading bytes below show.
    f.files.answers = {bmp, jpg};
    f.action("actSnapshot")->trigger();
    f.action("actSnapshot")->trigger();
    EXPECT_TRUE(f.files.proposedNames.front().startsWith(QStringLiteral("快照")));
    EXPECT_TRUE(f.files.proposedNames.front().endsWith(QStringLiteral(".bmp")));
    // The time in the name varies, so lengths are compared instead: 2 characters of prefix, 19 of
    // date and time and 4 of suffix make 25.
    EXPECT_EQ(f.files.proposedNames.front().size(),
              QStringLiteral("快照2026_01_01_00_00_00.bmp").size());
    EXPECT_EQ(readFile(bmp).left(2), QByteArray("BM"));
    EXPECT_EQ(readFile(jpg).left(2), QByteArray("\xff\xd8"));
    EXPECT_EQ(QImage(bmp).size(), QSize(900, 600));
}

TEST(PlayerWindow, StartupOpensArgumentsEmbeddedLessonsOrRegisters)
{
    PlayerFixture f;
    // With no argument and a program file that carries no lesson, startup has nothing to open. It
    // records the player's path and writes the desktop entry instead.
    f.window->startupOpen(QString());
    EXPECT_EQ(f.window->settings().playerPath(), f.program);
    EXPECT_TRUE(QFile::exists(f.folders.data() + QStringLiteral("/applications/lsnPlay.desktop")));
    EXPECT_EQ(f.window->sectionCount(), 0);

    // A file on the command line opens as a courseware whatever its name.
    const QString odd = f.dir.file(QStringLiteral("lesson.data"));
    QFile::copy(shortLesson(f.dir), odd);
    // The leading blanks have to be stripped before the path is used, or no such file would be
    // found.
    f.window->startupOpen(QStringLiteral("  ") + odd);
    EXPECT_EQ(f.window->sectionCount(), 3);

    f.window->startupOpen(QStringLiteral("new|"));
    f.window->startupOpen(QStringLiteral("http://far.example/x.lsn|t"));
    EXPECT_TRUE(f.noticeTexts().isEmpty());
    // "new|" asks for a new work.
    auto* newWork = f.window->findChild<QDialog*>(QStringLiteral("newArtworkDialog"));
    ASSERT_NE(newWork, nullptr);
    // The dialog is still open after startupOpen has returned, so it is dismissed here before the
    // fixture takes the window down.
    newWork->reject();
}

TEST(PlayerWindow, CommandsFromOtherProgramsAreHandledSafely)
{
    // The flag makes the window listen for commands, which are addressed to it by the application
    // title.
    PlayerFixture f(true);
    const QString title = TPlay2Form::applicationTitle();
    const QString lesson = shortLesson(f.dir);
    ASSERT_TRUE(CommandChannel::send(title, QStringLiteral("ASK2")));
    ASSERT_TRUE(CommandChannel::send(title, QStringLiteral("http://far.example/x.lsn|远方")));
    ASSERT_TRUE(CommandChannel::send(title, QStringLiteral("LINE1234room")));
    // The overlong text and the relative path must be dropped without a trace: neither appears
    // among the three notices below.
    ASSERT_TRUE(CommandChannel::send(title, QString(20000, QChar(u'界'))));
    ASSERT_TRUE(CommandChannel::send(title, QStringLiteral("relative/path.lsn")));
    // The lesson is sent last, so its three sections serve as the sign that the notices can be
    // checked.
    ASSERT_TRUE(CommandChannel::send(title, lesson));
    ASSERT_TRUE(waitUntil([&] { return f.window->sectionCount() == 3; }));
    EXPECT_EQ(f.noticeTexts(), QStringList({QStringLiteral("此功能尚未提供：提问"),
                                            QStringLiteral("此功能尚未提供：网络课件"),
                                            QStringLiteral("此功能尚未提供：直播课堂")}));
}

TEST(PlayerWindow, WindowRectAndAutoScrollPersist)
{
    {
        PlayerFixture f;
        f.window->setGeometry(QRect(70, 80, 640, 480));
        f.action("actAutoScroll")->setChecked(false);
        EXPECT_FALSE(f.window->settings().autoScroll());
        f.window->close();
        // A fresh settings object is used so that the rectangle has to come from the store and not
        // from the window's memory. The empty default would be returned, and the check would fail,
        // if closing had saved nothing.
        PlayerSettings settings;
        EXPECT_EQ(settings.windowRect(QRect()), QRect(70, 80, 640, 480));
        f.action("actAutoScroll")->setChecked(true);
        // This object was created before the action changed the value, so it has to read the store
        // at the time of the call, not keep a copy.
        EXPECT_TRUE(settings.autoScroll());
    }
}

TEST(PlayerWindow, FullScreenByEscAndTheLockedWindowStays)
{
    PlayerFixture f;
    // The window must be shown first: a child such as the menu bar counts as visible only while
    // its parents are.
    f.window->show();
    f.window->openCourseware(shortLesson(f.dir));
    auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("pageScrollBox"));
    sendKey(scroll, Qt::Key_Escape, QString());
    EXPECT_TRUE(f.window->isFullScreen());
    EXPECT_FALSE(f.window->menuBar()->isVisible());
    sendKey(scroll, Qt::Key_Escape, QString());
    EXPECT_FALSE(f.window->isFullScreen());
    EXPECT_TRUE(f.window->menuBar()->isVisible());

    auto* lock = f.window->findChild<ScreenLock*>();
    ASSERT_TRUE(lock);
    lock->setLocked(true);
    EXPECT_EQ(f.action("actScreenLock")->text(), QStringLiteral("解锁"));
    // Leaving is tried in both ways, by the exit action and by closing directly, and the window
    // must withstand both while locked.
    f.action("actExit")->trigger();
    EXPECT_FALSE(f.window->close());
    EXPECT_TRUE(f.window->isVisible());
    f.window->showMinimized();
    // The minimised state may be undone only when events are processed, so the check waits a
    // moment.
    pump(50);
    EXPECT_FALSE(f.window->isMinimized());
    lock->setLocked(false);
    EXPECT_EQ(f.action("actScreenLock")->text(), QStringLiteral("锁屏"));
    EXPECT_TRUE(f.window->close());
}

// A slide-show page of 400 x 300 whose presentation is `document`: a
// stroke, then slide 2 from its second 1 and slide 3 from its second 3
// (the steps paced by their delays, as recorded), over four seconds of voice.
QString slideLesson(const TempDir& dir, const QByteArray& document)
{
    CoursewareBuilder builder;
    MemoryStream events;
    // The pairs are the second and the slide shown from then on. Slide 1 needs no step, as it
    // shows from the start. A delay counts from the step before: 1000 ms lead to second 1, and
    // 2000 ms more lead to second 3, so stamps and delays agree.
    for (const auto& [second, slide] : {std::pair{1, 2}, std::pair{3, 3}}) {
        SlideStep step;
        step.slideIndex = slide;
        step.delay = quint16(second == 1 ? 1000 : 2000);
        AppendRecord(events, qint16(second), step);
    }
    builder.page(QStringLiteral("演示文稿"), 400, 300, 255)
        .events(penEvents(3, 10) + events.bytes())
        .audio(voice(4))
        .duration(4);
    // The page holds its slide-show document compressed, as the editor stores it.
    MemoryStream stored(document);
    // The document goes to the builder's current page, so this has to come before the next page is
    // added.
    CompressStream(&stored, builder.currentPage()->BackgroundStream.get());
    builder.page(QStringLiteral("普通"));
    const QString path = dir.file(QStringLiteral("slides.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

bool showsColour(const QImage& page, const QColor& colour)
{
    // One pixel, the centre of the 400 x 300 page, stands for the whole slide. A difference of up
    // to 7 per channel is allowed for rounding in rendering.
    const QRgb pixel = page.pixel(200, 150);
    return std::abs(qRed(pixel) - colour.red()) < 8 &&
           std::abs(qGreen(pixel) - colour.green()) < 8 &&
           std::abs(qBlue(pixel) - colour.blue()) < 8;
}

// Slides are counted from 1 and this list from 0, so slide n has the colour at n - 1.
const QList<QColor> kSlideColours{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

// The slide each step names shows under the drawing, and a seek lands on
// the slide the steps before its second reached (the steps of that second
// follow at their pace); the page is widened to the slide viewer.
TEST(PlayerWindow, SlideShowPageShowsTheSlideOfTheSecond)
{
    PlayerFixture f;
    f.window->openCourseware(slideLesson(f.dir, colouredSlidesPdf(kSlideColours)));
    auto* notice = f.window->findChild<QLabel*>(QStringLiteral("slideNotice"));
    ASSERT_TRUE(notice);
    // The window is not shown in this test, so isVisible would be false for any child. isHidden
    // tells whether the notice itself is hidden.
    EXPECT_TRUE(notice->isHidden());
    EXPECT_EQ(f.window->shownPage().size(), QSize(413, 300));
    EXPECT_TRUE(showsColour(f.window->shownPage(), kSlideColours[0]));
    EXPECT_TRUE(waitUntil([&] { return showsColour(f.window->shownPage(), kSlideColours[1]); }));

    // With steps at seconds 1 and 3, second 4 lies after both and gives slide 3, second 0 lies
    // before both and gives slide 1, and second 2 gives slide 2. Going back from 4 to 0 shows that
    // the slide is worked out anew and not just carried forward.
    for (const auto& [second, slide] : {std::pair{4, 3}, std::pair{0, 1}, std::pair{2, 2}}) {
        f.window->seekTo(second);
        EXPECT_TRUE(showsColour(f.window->shownPage(), kSlideColours[slide - 1])) << second;
    }
}

// Without the converter the drawing plays over a white page, under a notice
// that says what is missing; the next page has none.
TEST(PlayerWindow, SlideShowPageWithoutTheConverterShowsANotice)
{
    PlayerFixture f;
    // Both variables must be set before the lesson is opened. The converter's path names a file
    // that does not exist, and the private cache keeps an earlier conversion from supplying the
    // slides.
    const ScopedEnvironment noConverter("LSN_SOFFICE", f.dir.file("no-soffice-here"));
    const ScopedEnvironment cache("XDG_CACHE_HOME", f.dir.file("cache"));
    f.window->openCourseware(slideLesson(f.dir, flatPresentation(kSlideColours)));
    auto* notice = f.window->findChild<QLabel*>(QStringLiteral("slideNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(),
              QStringLiteral("检查到您的计算机上没有安装LibreOffice，请安装完整。"));
    EXPECT_TRUE(waitUntil([&] { return hasInk(f.window->shownPage()); }));
    EXPECT_EQ(f.window->shownPage().pixel(200, 150), qRgb(255, 255, 255));
    f.window->selectSection(1);
    EXPECT_TRUE(notice->isHidden());
}

// Pages of the current format get their attachments rebuilt as controls
// over the page before they play; the next page replaces them.
TEST(PlayerWindow, AttachmentsOfThePageBecomeControls)
{
    PlayerFixture f;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("附件")).events(penEvents(3, 10)).audio(voice(1)).duration(1);
    builder.resource(7, QByteArray("homework sheet"), ResourceState::Stored);
    MediaCue attachment;
    // The number ties the cue to the resource stored above under 7. Left and top are page
    // coordinates, and the control is expected at exactly that point.
    attachment.resId = 7;
    attachment.left = 40;
    attachment.top = 50;
    attachment.fileName = QStringLiteral("作业.txt");
    attachment.objectClass = 1;
    // Written to the current page's table before the next page is added; otherwise the attachment
    // would belong to the second page, which must have none.
    AppendRecord(*builder.currentPage()->FileTable, 0, attachment);
    builder.page(QStringLiteral("空")).events(penEvents(3, 10));
    const QString path = f.dir.file(QStringLiteral("attached.lsn"));
    ASSERT_TRUE(builder.save(path));

    f.window->openCourseware(path);
    auto* objects = f.window->findChild<PageObjectLayer*>();
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->attachmentControls().size(), 1u);
    EXPECT_EQ(objects->attachmentControls().front()->pos(), QPoint(40, 50));
    f.window->selectSection(1);
    EXPECT_TRUE(objects->attachmentControls().empty());
}
