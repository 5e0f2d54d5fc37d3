#include "apps/player/PlayerKeys.h"

#include "PlayerWindowSupport.h"
#include "apps/player/RecentFiles.h"
#include "apps/player/widgets/StartScreen.h"
#include "core/audio/NullAudioOutput.h"
#include "support/CoursewareBuilder.h"
#include "ui/ShortcutChecks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// Sections of the given lengths in seconds, with ink from the first second.
QString lesson(const TempDir& dir, const QString& name, std::initializer_list<int> seconds)
{
    CoursewareBuilder builder;
    int n = 0;
    for (int length : seconds)
        builder.page(QStringLiteral("第 %1 节").arg(++n))
            .events(penEvents(length * 5, 200))
            .audio(voice(length))
            .duration(qint16(length));
    const QString path = dir.file(name);
    EXPECT_TRUE(builder.save(path));
    return path;
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString());
    QApplication::sendEvent(target, &event);
}

QSlider* slider(const PlayerFixture& f)
{
    return f.window->findChild<QSlider*>(QStringLiteral("sliderPosition"));
}

QScrollArea* scroll(const PlayerFixture& f)
{
    return f.window->findChild<QScrollArea*>(QStringLiteral("pageScrollBox"));
}

QString labelText(const PlayerFixture& f, const char* name)
{
    const auto* label = f.window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// The point on the groove for `fraction` of the slider's range.
QPoint groovePoint(QSlider* s, double fraction)
{
    QStyleOptionSlider option;
    option.initFrom(s);
    option.orientation = s->orientation();
    option.minimum = s->minimum();
    option.maximum = s->maximum();
    const QRect groove =
        s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, s);
    const QRect handle =
        s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
    const int span = groove.width() - handle.width();
    return {groove.x() + handle.width() / 2 + int(span * fraction), groove.center().y()};
}

void showWindow(PlayerFixture& f)
{
    f.window->resize(900, 600);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
}

QStringList menuPaths(QMenu* menu)
{
    emit menu->aboutToShow();
    QStringList paths;
    for (QAction* item : menu->actions())
        if (!item->data().toString().isEmpty())
            paths << item->data().toString();
    return paths;
}

} // namespace

// Playing, a key seeks and the section plays on from there; the target is
// kept within the section, the end meaning its last second.
TEST(PlayerKeys, SeekWhilePlaying)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir, QStringLiteral("k.lsn"), {20, 8}));
    EXPECT_EQ(slider(f)->maximum(), 20);
    const struct
    {
        int from;
        int key;
        int to;
    } cases[] = {
        {3, Qt::Key_Left, 0},  {17, Qt::Key_Right, 19}, {19, Qt::Key_Right, 19},
        {12, Qt::Key_Home, 0}, {4, Qt::Key_End, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        f.window->seekTo(c.from);
        press(scroll(f), c.key);
        EXPECT_TRUE(f.window->session().isDrawing());
        EXPECT_EQ(f.window->playbackThread().startSecond(), c.to);
        EXPECT_EQ(slider(f)->value(), c.to);
    }
    // From the last second the section ends as it would: the next one plays.
    f.window->seekTo(10);
    press(scroll(f), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return f.window->currentSection() == 1; }));
    EXPECT_EQ(labelText(f, "RzLabelSectionTime"), QStringLiteral("/ 00:00:08"));
    EXPECT_EQ(f.window->totalText(), QStringLiteral("   00:00:28"));
}

// Dark pixels: the pen's ink on the white page.
int inkPixels(const QImage& page)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// Paused, the position moves, the page shows it and the pause holds;
// resuming plays from the new second. Stopped, the same, and play starts
// there.
TEST(PlayerKeys, SeekWhilePausedOrStoppedOnlyMoves)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir, QStringLiteral("k.lsn"), {20}));
    f.window->seekTo(7);
    f.action("actPause")->trigger();
    ASSERT_TRUE(waitUntil([&] { return f.action("actPause")->isEnabled(); }));
    const struct
    {
        int key;
        int to;
    } keys[] = {{Qt::Key_Right, 12}, {Qt::Key_Left, 7},   {Qt::Key_Left, 2}, {Qt::Key_Left, 0},
                {Qt::Key_End, 19},   {Qt::Key_Right, 19}, {Qt::Key_Home, 0}, {Qt::Key_Right, 5}};
    std::map<int, int> inkAt; // second -> ink shown
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        press(scroll(f), k.key);
        inkAt[k.to] = inkPixels(f.window->shownPage());
        EXPECT_EQ(slider(f)->value(), k.to);
        EXPECT_EQ(f.window->elapsedText(), QStringLiteral("00:00:%1").arg(k.to, 2, 10, QChar('0')));
        EXPECT_EQ(f.window->session().state(), PlaybackSession::State::Paused);
        EXPECT_FALSE(f.window->playbackThread().isRunning());
    }
    EXPECT_LT(inkAt[0], inkAt[2]);
    EXPECT_LT(inkAt[2], inkAt[7]);
    EXPECT_LT(inkAt[12], inkAt[19]);
    f.action("actPause")->trigger();
    EXPECT_TRUE(f.window->session().isDrawing());
    EXPECT_EQ(f.window->playbackThread().startSecond(), 5);

    f.action("actStop")->trigger();
    press(scroll(f), Qt::Key_Right);
    EXPECT_FALSE(f.window->isPlaying());
    EXPECT_EQ(slider(f)->value(), 5);
    f.action("actPlay")->trigger();
    EXPECT_EQ(f.window->playbackThread().startSecond(), 5);
}

// Keys with modifiers, keys while the text tool types, and keys with nothing
// open are not seeks.
TEST(PlayerKeys, KeysThatAreNotSeeks)
{
    PlayerFixture f;
    press(scroll(f), Qt::Key_Right); // nothing open: nothing happens
    f.window->openCourseware(lesson(f.dir, QStringLiteral("k.lsn"), {20}));
    f.window->seekTo(6);
    press(scroll(f), Qt::Key_Right, Qt::ShiftModifier);
    press(scroll(f), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.window->playbackThread().startSecond(), 6);
    f.action("actsbText")->trigger();
    press(scroll(f), Qt::Key_Right);
    press(scroll(f), Qt::Key_Home);
    EXPECT_EQ(f.window->playbackThread().startSecond(), 6);
}

TEST(PlayerKeys, TheShortcutWindowListsEveryKeyOnce)
{
    PlayerFixture f;
    // With a lesson open, as the components have made all their actions.
    f.window->openCourseware(lesson(f.dir, QStringLiteral("s.lsn"), {3}));
    expectShortcutWindowComplete(*f.window, "actShortcuts", kPlayerKeys);
}

TEST(PlayerSlider, AClickOnTheGrooveSeeksThere)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir, QStringLiteral("k.lsn"), {20}));
    showWindow(f);
    QSlider* s = slider(f);
    QTest::mouseClick(s, Qt::LeftButton, {}, groovePoint(s, 0.75));
    EXPECT_NEAR(f.window->playbackThread().startSecond(), 15, 1);
    EXPECT_EQ(slider(f)->value(), f.window->playbackThread().startSecond());
}

// While the handle is dragged the elapsed time follows it (the clock does
// not take it back); the seek happens on release.
TEST(PlayerSlider, ElapsedTimeFollowsTheDraggedHandle)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir, QStringLiteral("k.lsn"), {20}));
    showWindow(f);
    QSlider* s = slider(f);
    const int before = f.window->playbackThread().startSecond();
    QTest::mousePress(s, Qt::LeftButton, {}, groovePoint(s, 0.25));
    QTest::mouseMove(s, groovePoint(s, 0.5));
    ASSERT_TRUE(s->isSliderDown());
    const int dragged = s->sliderPosition();
    EXPECT_NEAR(dragged, 10, 1);
    pump(700); // a tick of the clock
    EXPECT_EQ(f.window->elapsedText(), QStringLiteral("00:00:%1").arg(dragged, 2, 10, QChar('0')));
    EXPECT_EQ(f.window->playbackThread().startSecond(), before);
    QTest::mouseRelease(s, Qt::LeftButton, {}, groovePoint(s, 0.5));
    EXPECT_EQ(f.window->playbackThread().startSecond(), dragged);
}

TEST(RecentFiles, OrderLimitDuplicatesAndMissingFiles)
{
    TempDir dir;
    SettingsStore store(dir.file(QStringLiteral("lsnProjects.ini")));
    RecentFiles recent(store);
    EXPECT_TRUE(recent.files().isEmpty());

    QStringList made;
    for (int i = 0; i < 12; ++i) {
        // Blanks, Chinese, '&' and '%' in names must come back as they were.
        made << dir.file(QStringLiteral("课 %1 & 100%.lsn").arg(i));
        writeFile(made.back(), "x");
        recent.add(made.back());
    }
    QStringList newest;
    for (int i = 11; i >= 2; --i)
        newest << made[i];
    EXPECT_EQ(recent.files(), newest);

    // The same file by another spelling moves to the top once.
    recent.add(QDir(dir.path()).filePath(QStringLiteral("./")) + QFileInfo(made[5]).fileName());
    newest.removeAll(made[5]);
    newest.prepend(made[5]);
    EXPECT_EQ(recent.files(), newest);

    QFile::remove(made[8]);
    QFile::remove(made[11]);
    newest.removeAll(made[8]);
    newest.removeAll(made[11]);
    EXPECT_EQ(recent.existingFiles(), newest);
    EXPECT_EQ(RecentFiles(store).files(), newest); // written back

    // A damaged value keeps what can be read.
    store.setValue(QStringLiteral("PlayRecentFiles"),
                   QStringLiteral("http://x/a.lsn %%% ") +
                       QString::fromLatin1(QUrl::fromLocalFile(made[3]).toEncoded()));
    EXPECT_EQ(recent.files(), QStringList{made[3]});

    recent.clear();
    EXPECT_TRUE(recent.files().isEmpty());
}

TEST(RecentFiles, TheMenuListsOpenedLessonsAcrossWindows)
{
    PlayerFixture f;
    const QString a = lesson(f.dir, QStringLiteral("a.lsn"), {2});
    const QString b = lesson(f.dir, QStringLiteral("b.lsn"), {2});
    const QString gone = lesson(f.dir, QStringLiteral("gone.lsn"), {2});
    const QString notLesson = f.dir.file(QStringLiteral("notes.lsn"));
    writeFile(notLesson, QByteArray(44, '\0')); // version 0: nothing to play
    for (const QString& path : {gone, a, b, a, notLesson})
        f.window->openCourseware(path);
    QFile::remove(gone);

    auto* menu = f.window->findChild<QMenu*>(QStringLiteral("menuRecent"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuPaths(menu), (QStringList{a, b}));

    // Another window reads the same list; an entry opens its lesson.
    PlayerEnvironment environment;
    environment.prompter = &f.prompter;
    environment.files = &f.files;
    environment.makeOutput = [](Prompter&) {
        return std::unique_ptr<AudioOutput>(std::make_unique<NullAudioOutput>());
    };
    environment.listenForCommands = false;
    TPlay2Form second(environment);
    auto* secondMenu = second.findChild<QMenu*>(QStringLiteral("menuRecent"));
    EXPECT_EQ(menuPaths(secondMenu), (QStringList{a, b}));
    secondMenu->actions()[1]->trigger();
    EXPECT_EQ(second.sectionCount(), 1);
    EXPECT_EQ(menuPaths(secondMenu), (QStringList{b, a}));

    auto* clear = secondMenu->findChild<QAction*>(QStringLiteral("actClearRecent"));
    ASSERT_TRUE(clear);
    clear->trigger();
    EXPECT_TRUE(menuPaths(menu).isEmpty());

    EXPECT_EQ(f.action("actOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(f.action("actExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// A self-playing lesson opens from a temporary copy: nothing to reopen
// later. A file named on the command line is remembered.
TEST(RecentFiles, TheEmbeddedLessonIsNotRemembered)
{
    PlayerFixture f;
    QByteArray program =
        QByteArray("program") + readFile(lesson(f.dir, QStringLiteral("e.lsn"), {2}));
    const quint32 length = quint32(program.size() - 7 + 4);
    for (int i = 0; i < 4; ++i)
        program.append(char((length >> (8 * i)) & 0xff));
    writeFile(f.program, program);
    f.window->startupOpen(QString());
    EXPECT_EQ(f.window->sectionCount(), 1);
    EXPECT_TRUE(f.window->recentFiles().files().isEmpty());

    const QString named = lesson(f.dir, QStringLiteral("named.lsn"), {2});
    f.window->startupOpen(named);
    EXPECT_EQ(f.window->recentFiles().files(), QStringList{named});
}

// With nothing open the start screen stands in for the page; it goes when a
// lesson shows and comes back when the lesson is closed.
TEST(StartScreen, ShownWhileNothingIsOpen)
{
    PlayerFixture f;
    showWindow(f);
    StartScreen* start = f.window->startScreen();
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->geometry(), scroll(f)->rect());
    EXPECT_TRUE(start->recentFiles().isEmpty());

    // "打开课件" asks for a file as the open command does.
    f.files.answers = {lesson(f.dir, QStringLiteral("a.lsn"), {2})};
    auto* open = start->findChild<QPushButton*>(QStringLiteral("startOpenButton"));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(f.files.captions, QStringList{QStringLiteral("打开")});
    EXPECT_EQ(f.window->sectionCount(), 1);
    EXPECT_FALSE(start->isVisible());

    // Ctrl+O from the keyboard, as the start screen says.
    f.files.answers = {lesson(f.dir, QStringLiteral("b.lsn"), {2})};
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.files.captions.size(), 2);

    f.action("actClose")->trigger();
    EXPECT_EQ(f.window->sectionCount(), 0);
    EXPECT_FALSE(f.window->isPlaying());
    EXPECT_TRUE(start->isVisible());
    ASSERT_EQ(start->recentFiles().size(), 2);

    // A recent entry opens its lesson.
    auto* entry = start->findChild<QPushButton*>(QStringLiteral("startRecentEntry"));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(f.window->sectionCount(), 1);
    EXPECT_FALSE(start->isVisible());
}
