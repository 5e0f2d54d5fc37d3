// The shell around the page: the canvas-size panel, stacked notices, the
// help menu's links, the busy indicator around long work, page objects
// rebuilt from files already there, and the note tools' keys.
#include "PlayerWindowSupport.h"
#include "apps/player/HelpLinks.h"
#include "apps/player/widgets/ScreenLock.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/render/PageObjects.h"
#include "support/CoursewareBuilder.h"
#include "ui/BusyIndicator.h"
#include "ui/NoticePopup.h"
#include "ui/SectionListWidget.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// Catches the addresses handed to the desktop's opener.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by the name "open" through the meta-object, so open() must stay a slot
    // with that spelling. Both schemes are registered because the links may carry either one.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Handlers are registered for the whole process, so they are taken back here; otherwise a
    // later test would have its links routed to this object.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Makes one page per size, titled from 1, with the same strokes and voice on each. Records are 30
// ms apart: the default 12 end at 360 ms, inside the two-second page, while 4000 run to 120 s and
// serve only to make loading heavy. The file name is fixed, so a second call with the same folder
// writes to the same path.
QString lessonOfSizes(const TempDir& dir, const std::vector<QSize>& sizes, int events = 12)
{
    CoursewareBuilder builder;
    int n = 0;
    for (const QSize size : sizes)
        builder.page(QStringLiteral("第 %1 节").arg(++n), size.width(), size.height())
            .events(penEvents(events, 30))
            .audio(voice(2))
            .duration(2);
    const QString path = dir.file(QStringLiteral("sizes.lsn"));
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is recorded
    // and the path is still returned.
    EXPECT_TRUE(builder.save(path));
    return path;
}

QLabel* canvasPanel(const PlayerFixture& f)
{
    return f.window->findChild<QLabel*>(QStringLiteral("RzLabelCanvasSize"));
}

void sendShellKey(QWidget* target, int key, const QString& text,
                  Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST(PlayerShell, CanvasPanelShowsEachPagesSize)
{
    PlayerFixture f;
    QLabel* panel = canvasPanel(f);
    ASSERT_TRUE(panel);
    f.window->openCourseware(lessonOfSizes(f.dir, {{900, 600}, {1280, 720}}));
    EXPECT_EQ(panel->text(), QStringLiteral("900x600"));
    f.window->selectSection(1);
    EXPECT_EQ(panel->text(), QStringLiteral("1280x720"));

    // A picture opened as a notebook has the picture's size.
    QImage picture(320, 200, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels until it is filled.
    picture.fill(Qt::white);
    const QString path = f.dir.file(QStringLiteral("board.bmp"));
    ASSERT_TRUE(picture.save(path, "BMP"));
    f.window->openLocalFile(path);
    EXPECT_EQ(panel->text(), QStringLiteral("320x200"));
}

// Features not there yet say so in the notice pop-up, never in a modal box;
// the fifth notice in a row closes the stack of four.
TEST(PlayerShell, NoticesStackAndCloseAfterFour)
{
    PlayerFixture f;
    QAction* live = nullptr;
    // The action is looked up by its visible text, so rewording the menu item makes the assertion
    // below fail.
    for (QAction* action : f.window->findChildren<QAction*>())
        if (action->text() == QStringLiteral("登录直播"))
            live = action;
    ASSERT_TRUE(live);
    const QString text = QStringLiteral("此功能尚未提供：直播课堂");
    for (int i = 1; i <= 4; ++i)
        live->trigger();
    EXPECT_EQ(f.noticeTexts(), QStringList({text, text, text, text}));
    live->trigger();
    // Lets work queued by the fifth trigger run before the stack is read again.
    QApplication::processEvents();
    // The fifth notice is itself shown after the four have gone, so one text remains rather than
    // none.
    EXPECT_EQ(f.noticeTexts(), QStringList({text}));
    EXPECT_TRUE(f.messageTexts().isEmpty());
}

TEST(PlayerShell, HelpLinksFollowTheBuildSettings)
{
    const struct
    {
        const char* microblog;
        const char* host;
        QStringList urls;
    } cases[] = {
        {"", "", {}},
        {"weibo.example/lumo", "", {QStringLiteral("http://weibo.example/lumo")}},
        {"",
         "https://dl.example/soft/",
         {QStringLiteral("https://dl.example/soft/lumoWintab.zip"),
          QStringLiteral("https://dl.example/soft/wintabInit.reg")}},
        {"http://weibo.example/",
         "dl.example",
         {QStringLiteral("http://weibo.example/"),
          QStringLiteral("http://dl.example/lumoWintab.zip"),
          QStringLiteral("http://dl.example/wintabInit.reg")}},
    };
    for (const auto& c : cases) {
        // The std::string in the middle is what makes + work here, as two plain character pointers
        // cannot be added.
        SCOPED_TRACE(c.microblog + std::string(" | ") + c.host);
        QStringList urls;
        for (const HelpLink& link :
             helpLinks({QString::fromUtf8(c.microblog), QString::fromUtf8(c.host)}))
            urls << link.url.toString();
        EXPECT_EQ(urls, c.urls);
    }
}

// The window's help menu: the links of this build before the about box,
// opened by the desktop's opener unless the screen is locked.
TEST(PlayerShell, HelpMenuOpensItsPagesInTheBrowser)
{
    PlayerFixture f;
    QMenu* help = nullptr;
    for (QAction* top : f.window->menuBar()->actions())
        if (top->text() == QStringLiteral("帮助"))
            help = top->menu();
    ASSERT_TRUE(help);
    QStringList texts;
    for (QAction* item : help->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    const QString host = QStringLiteral(LSN_DOWNLOAD_HOST);
    const QString microblog = QStringLiteral(LSN_MICROBLOG_URL);
    QStringList expected;
    if (!microblog.isEmpty())
        expected << QStringLiteral("新浪微博");
    if (!host.isEmpty())
        expected << QStringLiteral("毛笔字书写驱动下载")
                 << QStringLiteral("Windows7以上版本Lumo手绘板注册表初使化");
    if (!expected.isEmpty())
        expected << QStringLiteral("-");
    expected << QStringLiteral("快捷键") << QStringLiteral("关于(Lumo云播放器)");
    EXPECT_EQ(texts, expected);
    if (host.isEmpty())
        GTEST_SKIP() << "this build has no download host";

    UrlCatcher catcher;
    f.action("actTabletDriver")->trigger();
    f.action("actTabletRegistry")->trigger();
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_TRUE(catcher.opened[0].toString().startsWith(host));
    EXPECT_TRUE(catcher.opened[0].toString().endsWith(QStringLiteral("/lumoWintab.zip")));
    EXPECT_TRUE(catcher.opened[1].toString().endsWith(QStringLiteral("/wintabInit.reg")));

    f.window->findChild<ScreenLock*>()->setLocked(true);
    f.action("actTabletDriver")->trigger();
    EXPECT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(f.messageTexts(), QStringList({QStringLiteral("锁屏状态不能打开任何连接地址。")}));
    f.window->findChild<ScreenLock*>()->setLocked(false);
}

// Selecting a section of a large lesson shows the busy indicator and the
// busy cursor while the page is loaded and set up, and takes both away
// afterwards; the export does the same.
TEST(PlayerShell, BusyIndicatorAroundALongSelection)
{
    PlayerFixture f;
    f.window->openCourseware(lessonOfSizes(f.dir, {{900, 600}, {3000, 2000}}, 4000));
    auto* busy = f.window->findChild<BusyIndicator*>();
    ASSERT_TRUE(busy);
    EXPECT_FALSE(busy->isVisible());

    QStringList seen;
    const auto note = [&](const char* when) {
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(QLatin1String(when), canvasPanel(f)->text())
                    .arg(busy->isVisible())
                    .arg(QApplication::overrideCursor() != nullptr);
    };
    QObject::connect(busy, &BusyIndicator::shownForWork, [&] { note("shown"); });
    QObject::connect(busy, &BusyIndicator::hiddenAfterWork, [&] { note("hidden"); });
    f.window->selectSection(1);
    EXPECT_EQ(seen, QStringList({QStringLiteral("shown 900x600 1 1"),
                                 QStringLiteral("hidden 3000x2000 0 1")}));
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    seen.clear();
    const QString folder = f.dir.file(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    f.files.answers = {folder};
    f.action("actExportImages")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !f.window->exporting(); }));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("shown")));
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("hidden")));
    EXPECT_FALSE(busy->isVisible());
}

// An attachment whose resource the page lacks shows the file an earlier
// showing left under its name; without such a file there is no control.
TEST(PlayerShell, RebuildUsesAFileAlreadyThere)
{
    PlayerFixture f;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("附件")).events(penEvents(3, 10)).audio(voice(1)).duration(1);
    // Only the table record is added, at second 0; no resource 7 goes into the lesson, which is
    // the case under test.
    MediaCue attachment;
    attachment.resId = 7;
    attachment.left = 40;
    attachment.top = 50;
    attachment.fileName = QStringLiteral("作业.txt");
    attachment.objectClass = 1;
    AppendRecord(*builder.currentPage()->FileTable, 0, attachment);
    const QString path = f.dir.file(QStringLiteral("attached.lsn"));
    ASSERT_TRUE(builder.save(path));

    f.window->openCourseware(path);
    auto* objects = f.window->findChild<PageObjectLayer*>();
    ASSERT_TRUE(objects);
    // Nothing has been written under the attachment's name at this point, so the missing resource
    // leaves no control.
    EXPECT_TRUE(objects->attachmentControls().empty());

    // The name must match what the player looks for: the 7 is the record's resId and the rest is
    // its fileName. Changing either in the record means changing it here.
    const QString earlier = defaultObjectFolder() + QStringLiteral("lsn0_7作业.txt");
    writeFile(earlier, "written when the page was shown before");
    // Opening the same lesson again rebuilds its objects in the same layer, so the pointer found
    // earlier stays usable. The control's position comes from the record's left and top.
    f.window->openCourseware(path);
    ASSERT_EQ(objects->attachmentControls().size(), 1u);
    EXPECT_EQ(objects->attachmentControls().front()->pos(), QPoint(40, 50));
}

// The note tools' keys reach the window wherever the focus is, the section
// list included, and move nothing else; other keys are left alone.
TEST(PlayerShell, NoteToolKeysAreKeptForTheTools)
{
    PlayerFixture f;
    f.window->openCourseware(lessonOfSizes(f.dir, {{900, 600}, {900, 600}, {900, 600}}));
    QSignalSpy tools(f.window.get(), &TPlay2Form::toolKeyPressed);
    auto* list = f.window->findChild<SectionListWidget*>(QStringLiteral("lbPagesList"));
    auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("pageScrollBox"));
    ASSERT_TRUE(list && scroll);
    const struct
    {
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        bool tool;
    } presses[] = {
        {Qt::Key_1, "1", {}, true},
        {Qt::Key_8, "8", {}, true},
        {Qt::Key_E, "e", {}, true},
        {Qt::Key_C, "c", {}, true},
        {Qt::Key_V, "\x16", Qt::ControlModifier, true},
        {Qt::Key_9, "9", {}, false},
        {Qt::Key_0, "0", {}, false},
        {Qt::Key_E, "E", Qt::ShiftModifier, false},
        {Qt::Key_V, "v", {}, false},
        {Qt::Key_C, "\x03", Qt::ControlModifier, false},
    };
    for (QWidget* target : {static_cast<QWidget*>(list), static_cast<QWidget*>(scroll)}) {
        for (const auto& press : presses) {
            SCOPED_TRACE(press.text);
            const qsizetype before = tools.count();
            sendShellKey(target, press.key, QString::fromLatin1(press.text), press.modifiers);
            ASSERT_EQ(tools.count(), before + (press.tool ? 1 : 0));
            if (press.tool) {
                EXPECT_EQ(tools.last()[0].value<QKeyCombination>(),
                          QKeyCombination(press.modifiers, Qt::Key(press.key)));
            }
        }
    }
    EXPECT_EQ(f.window->currentSection(), 0);
}

#include "PlayerShellTest.moc"
