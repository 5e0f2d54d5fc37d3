#include "PlayerWindowSupport.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/PreviewCache.h"
#include "apps/player/SectionPreviews.h"
#include "apps/player/widgets/SectionChooser.h"
#include "core/format/CoursewareOpener.h"
#include "core/format/SelfPlayingExe.h"
#include "core/render/PageRenderer.h"
#include "support/CoursewareBuilder.h"
#include "ui/SectionListWidget.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// Sections that each draw a different amount of ink, so that their
// pictures differ.
QString inkLesson(const TempDir& dir, const QString& name, const std::vector<int>& records,
                  const QString& password = {})
{
    // Each entry of records becomes one section, so {5, 120, 400} gives three. A second call with
    // the same name saves to the same path, which the changed-file test relies on.
    CoursewareBuilder builder;
    for (size_t i = 0; i < records.size(); ++i)
        builder.page(QStringLiteral("第 %1 节").arg(i + 1))
            .events(penEvents(records[i], 10))
            .audio(voice(2))
            .duration(2);
    if (!password.isEmpty())
        builder.password(password);
    const QString path = dir.file(name);
    EXPECT_TRUE(builder.save(path));
    return path;
}

// What the list should show for every section: the finished page as the
// renderer draws it, scaled into the preview box.
std::vector<QImage> expectedPreviews(const QString& path)
{
    // Loads the lesson from disk independently of the window and gives no password, so callers
    // pass unlocked lessons.
    std::vector<QImage> pictures;
    const auto courseware = loadReadablePages(path);
    for (int i = 0; i < courseware->pageCount(); ++i) {
        const auto page = courseware->Pages[size_t(i)];
        decodePage(*page);
        PageRenderOptions options;
        options.mode = SetupMode::Instant;
        options.pageIndex = i;
        options.fileVersion = courseware->Header.version();
        // QImage equality also compares the pixel format, so this side and preview() both convert
        // to RGB32.
        pictures.push_back(renderPage(page, options)
                               .scaled(SectionListWidget::kPreviewSize, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32));
    }
    return pictures;
}

struct PreviewFixture : PlayerFixture
{
    // The base class is built first, so the window exists here, and the hook is in place before a
    // test opens a lesson.
    PreviewFixture()
    {
        window->sectionPreviews().setRenderHook([this](int) { ++renders; });
    }
    // The worker may still be drawing: it goes before the count it reports to.
    ~PreviewFixture() { window.reset(); }
    SectionListWidget& list() const { return *window->findChild<SectionListWidget*>(); }
    QImage preview(int index) const
    {
        return list().sectionPreview(index).convertToFormat(QImage::Format_RGB32);
    }
    // An empty list counts as all shown, so the answer means something only once a lesson is open.
    bool allShown() const
    {
        for (int i = 0; i < list().sectionCount(); ++i)
            if (list().sectionPreview(i).isNull())
                return false;
        return true;
    }
    bool settled() const { return !window->sectionPreviews().isRunning(); }
    // Directory order is not defined; sorting gives files[0] and files[1] a steady meaning.
    QStringList cachedFiles() const
    {
        QStringList found;
        QDirIterator it(PreviewCache::defaultFolder(), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }
    // Atomic because the worker adds to it while the test thread reads it. As a derived member it
    // would be destroyed before the base's window, hence the explicit reset in the destructor
    // body.
    std::atomic_int renders{0};
};

} // namespace

TEST(SectionPreviews, EverySectionGetsItsFinishedPageOnceTheLessonPlays)
{
    PreviewFixture f;
    const QString path = inkLesson(f.dir, QStringLiteral("ink.lsn"), {5, 120, 400});
    f.window->openCourseware(path);
    // The shared card until a picture is ready.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.list().sectionPreview(i).isNull());

    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    const std::vector<QImage> expected = expectedPreviews(path);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.preview(i).size(), QSize(81, 54)) << i; // 900 x 600 kept in shape
        EXPECT_EQ(f.preview(i), expected[size_t(i)]) << i;
    }
    // Shows that the amounts of ink really give different pictures; otherwise pictures delivered
    // to the wrong sections would pass the comparison above.
    EXPECT_NE(f.preview(0), f.preview(2));
    EXPECT_EQ(f.renders, 3);
    EXPECT_EQ(f.cachedFiles().size(), 3);
}

TEST(SectionPreviews, SecondOpenUsesTheCacheAndAChangedFileIsDrawnAgain)
{
    // The render count is never reset, so it adds up over the opens: 3 for the first, still 3 from
    // the cache, 5 after two damaged entries, 8 after the lesson changes.
    PreviewFixture f;
    const QString path = inkLesson(f.dir, QStringLiteral("ink.lsn"), {5, 120, 400});
    f.window->openCourseware(path);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    ASSERT_EQ(f.renders, 3);
    const QImage before = f.preview(1);

    // At once, without drawing anything.
    f.window->openCourseware(path);
    // Checked without pumping events: cached pictures must be in the list by the time
    // openCourseware returns.
    EXPECT_TRUE(f.allShown());
    EXPECT_EQ(f.preview(1), before);
    // Gives a worker that was started needlessly the time to show up in the count.
    pump(200);
    EXPECT_EQ(f.renders, 3);

    // Damaged entries are ignored, drawn again and replaced.
    QStringList files = f.cachedFiles();
    ASSERT_EQ(files.size(), 3);
    writeFile(files[0], "not a picture");
    QByteArray truncated = readFile(files[1]);
    // Half a PNG still begins with a valid signature, so this entry fails later in decoding than
    // the plain text in files[0].
    truncated.truncate(truncated.size() / 2);
    writeFile(files[1], truncated);
    f.window->openCourseware(path);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    EXPECT_EQ(f.renders, 5);
    for (const QString& file : f.cachedFiles())
        EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();

    // The same path with other content (and another time) gets new pictures;
    // the old ones go.
    inkLesson(f.dir, QStringLiteral("ink.lsn"), {300, 5, 60});
    QFile changed(path);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    // Moves the time a minute ahead, so it differs from the first save even if both saves fall
    // within one tick of the file system's clock.
    changed.setFileTime(QDateTime::currentDateTime().addSecs(60),
                        QFileDevice::FileModificationTime);
    changed.close();
    f.window->openCourseware(path);
    EXPECT_FALSE(f.allShown());
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    EXPECT_EQ(f.renders, 8);
    const std::vector<QImage> expected = expectedPreviews(path);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.preview(i), expected[size_t(i)]) << i;
    // Three and not six: the pictures of the earlier content have been removed.
    EXPECT_EQ(f.cachedFiles().size(), 3);
}

// A password guards the pictures too; a self-playing lesson is opened from
// a passing copy whose pictures would never be found again.
TEST(SectionPreviews, PasswordAndSelfPlayingLessonsAreNotKeptOnDisk)
{
    PreviewFixture f;
    const QString path =
        inkLesson(f.dir, QStringLiteral("locked.lsn"), {5, 60}, QStringLiteral("opensesame"));
    f.prompter.passwordAnswers = {QStringLiteral("opensesame")};
    f.window->openCourseware(path);
    ASSERT_EQ(f.window->sectionCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    // Tested only after every picture is shown and the worker has stopped, so an empty folder
    // cannot just mean that nothing was written yet.
    EXPECT_TRUE(f.cachedFiles().isEmpty());

    const QString plain = f.dir.file(QStringLiteral("plain-player"));
    // The program is moved aside first, because the self-playing file is built from it and takes
    // its old path.
    ASSERT_TRUE(QFile::rename(f.program, plain));
    ASSERT_TRUE(BuildSelfPlayingExe(plain, inkLesson(f.dir, QStringLiteral("own.lsn"), {5, 60, 9}),
                                    f.program));
    f.window->startupOpen(QString());
    // Three sections prove that the attached lesson was opened; the locked one before it had two.
    ASSERT_EQ(f.window->sectionCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    EXPECT_TRUE(f.cachedFiles().isEmpty());
}

// Run under the sanitizers too: the worker must neither reach a lesson that
// is gone nor hand an old lesson's pictures to the next one.
TEST(SectionPreviews, ClosingOrReplacingTheLessonWhileDrawingIsSafe)
{
    // Thirty sections of 3000 records keep the worker busy well past the first render, the moment
    // the tests below wait for.
    const std::vector<int> heavy(30, 3000);
    {
        PreviewFixture f;
        f.window->openCourseware(inkLesson(f.dir, QStringLiteral("heavy.lsn"), heavy));
        ASSERT_TRUE(waitUntil([&] { return f.renders > 0; }));
        f.window.reset(); // mid-drawing
    }
    PreviewFixture f;
    f.window->openCourseware(inkLesson(f.dir, QStringLiteral("heavy.lsn"), heavy));
    ASSERT_TRUE(waitUntil([&] { return f.renders > 0; }));
    const QString small = inkLesson(f.dir, QStringLiteral("small.lsn"), {5, 400});
    f.window->openCourseware(small);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }));
    // A late picture from the heavy lesson landing in either slot would differ from these.
    const std::vector<QImage> expected = expectedPreviews(small);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.preview(i), expected[size_t(i)]) << i;
}

// A section whose page would take minutes to draw: replacing the lesson
// stops its preview in the middle of the page, so the next lesson's pictures
// (drawn only once the worker is free) come, and the window goes at once.
TEST(SectionPreviews, AnotherLessonStopsAPreviewInTheMiddleOfItsPage)
{
    PreviewFixture f;
    CoursewareBuilder builder;
    // Small enough that setting the page up costs little, long enough that
    // drawing it out takes most of a minute.
    builder.page(QStringLiteral("重"), 1024, 512).events(heavyPenEvents(400000, {1024, 512}));
    const QString heavy = f.dir.file(QStringLiteral("heavy.lsn"));
    ASSERT_TRUE(builder.save(heavy));
    f.window->openCourseware(heavy);
    ASSERT_TRUE(waitUntil([&] { return f.renders > 0; }));
    const QString small = inkLesson(f.dir, QStringLiteral("small.lsn"), {5, 400});
    f.window->openCourseware(small);
    ASSERT_TRUE(waitUntil([&] { return f.allShown() && f.settled(); }, 60000));
    EXPECT_EQ(f.renders, 3);
}

TEST(SectionPreviews, CacheDropsTheLeastRecentlyUsedBeyondItsLimit)
{
    TempDir dir;
    QImage picture(SectionListWidget::kPreviewSize, QImage::Format_RGB32);
    // The same picture is stored four times, so all files have one size and a limit of one * 2
    // holds exactly two.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    const QString lesson = dir.file(QStringLiteral("a.lsn"));
    writeFile(lesson, "lesson");

    PreviewCache unbounded(dir.file(QStringLiteral("cache")), 1 << 30);
    const PreviewCache::Entry entry = unbounded.entryFor(lesson, SectionListWidget::kPreviewSize);
    ASSERT_TRUE(entry.isValid());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(unbounded.store(entry, i, picture));
        QFile file(unbounded.picturePath(entry, i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Sets the ages apart explicitly, to 100, 90, 80 and 70 seconds, as files stored in quick
        // succession could share a time.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-100 + i * 10),
                         QFileDevice::FileModificationTime);
    }
    // Reading one makes it recent.
    EXPECT_FALSE(unbounded.load(entry, 0).isNull());
    const qint64 one = QFileInfo(unbounded.picturePath(entry, 0)).size();

    // A new cache object on the same folder knows the order of use only from the files. Picture 0
    // was just read, so from oldest to newest they are 1, 2, 3, 0, and trimming drops 1 and 2.
    const PreviewCache bounded(unbounded.folder(), one * 2);
    EXPECT_LE(bounded.trim(), one * 2);
    EXPECT_TRUE(QFile::exists(bounded.picturePath(entry, 0)));
    EXPECT_TRUE(QFile::exists(bounded.picturePath(entry, 3)));
    EXPECT_FALSE(QFile::exists(bounded.picturePath(entry, 1)));
    EXPECT_FALSE(QFile::exists(bounded.picturePath(entry, 2)));

    // A picture larger than the box it is kept for counts as damaged.
    const PreviewCache::Entry smaller = unbounded.entryFor(lesson, QSize(20, 10));
    // Storing accepts the oversized picture; the size is checked on loading, which returns a null
    // image and deletes the file.
    ASSERT_TRUE(unbounded.store(smaller, 0, picture));
    EXPECT_TRUE(unbounded.load(smaller, 0).isNull());
    EXPECT_FALSE(QFile::exists(unbounded.picturePath(smaller, 0)));
}

TEST(SectionChooser, ManySectionsAreChosenInTheChooserInsteadOfTheMenu)
{
    PreviewFixture f;
    const QString path = inkLesson(f.dir, QStringLiteral("many.lsn"), std::vector<int>(255, 3));
    f.window->openCourseware(path);
    ASSERT_EQ(f.window->sectionCount(), 255);
    auto* menu = f.window->findChild<QMenu*>(QStringLiteral("menuSections"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("小节(255)"));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("选择小节..."));

    menu->actions()[0]->trigger();
    SectionChooser* chooser = f.window->sectionChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->shownSections().size(), 255u);
    EXPECT_EQ(chooser->highlighted(), 0); // the section playing

    const struct
    {
        const char* filter;
        // Zero-based indexes, one below the section number. The full title "第 13 节" finds only
        // index 12, since 113 and 130 do not contain it whole.
        std::vector<int> shown;
    } cases[] = {
        // By number (25, 250 to 255) and by title (第 125 节, 第 225 节).
        {"25", {24, 124, 224, 249, 250, 251, 252, 253, 254}},
        {"第 13 节", {12}},
        {"没有", {}},
    };
    for (const auto& c : cases) {
        chooser->setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(chooser->shownSections(), c.shown) << c.filter;
    }

    // Enter plays the highlighted section as its menu item would.
    chooser->setFilter(QStringLiteral("200"));
    EXPECT_EQ(chooser->highlighted(), 199);
    QTest::keyClick(chooser->findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return f.window->currentSection() == 199; }));
    EXPECT_TRUE(f.window->isPlaying());
    // The chooser goes away after the choice, so the old pointer is stale and is fetched again
    // below.
    EXPECT_TRUE(waitUntil([&] { return !f.window->sectionChooser(); }));

    // So does a double-click, here on the fifth section.
    menu->actions()[0]->trigger();
    chooser = f.window->sectionChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->highlighted(), 199);
    chooser->show();
    auto* grid = chooser->findChild<QListWidget*>();
    // The chooser opens on section 200, so the fifth item may be scrolled out of view. The item's
    // rectangle is read only after the pump has let the layout settle.
    grid->scrollToItem(grid->item(4));
    pump(50);
    const QPoint fifth = grid->visualItemRect(grid->item(4)).center();
    const QPointF global = grid->viewport()->mapToGlobal(QPointF(fifth));
    // The order in which Qt delivers a double-click: the second press arrives as the double-click
    // event itself.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // On a release, the buttons still held no longer include the one let go.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(fifth), global, Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &event);
    }
    EXPECT_TRUE(waitUntil([&] { return f.window->currentSection() == 4; }));
    EXPECT_TRUE(waitUntil([&] { return !f.window->sectionChooser(); }));

    // Opening a short lesson brings the menu items back.
    f.window->openCourseware(inkLesson(f.dir, QStringLiteral("few.lsn"), {3, 3}));
    EXPECT_EQ(menu->actions().size(), 2);
}
