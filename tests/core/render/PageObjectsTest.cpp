/*
 * Checks how a page's tables and streams become files and placed objects. The first tests fill the
 * tables, rebuild them into a temporary folder and compare names, sizes and positions, including
 * what happens when a resource is missing. The last two play a page through the interpreter and
 * look at what reached the observer. Files written by one rebuild stay in the folder for the next
 * one in the same test, so the order of steps matters.
 */
#include "core/render/PageObjects.h"

#include "InterpreterFixture.h"
#include "core/events/PageTables.h"

#include <QFile>

namespace lsn::test {
namespace {

// Both slash kinds end a folder part, and only what follows the last one is kept. The result can
// be empty, as for ".." and "dir/", so callers have to expect that.
TEST(PlainFileNameTest, KeepsNoFolderParts)
{
    const std::pair<QString, QString> cases[] = {
        {"movie.mp4", "movie.mp4"},
        {"C:\\Users\\t\\课件.mp3", "课件.mp3"},
        {"../../etc/passwd", "passwd"},
        {"..", ""},
        {"a..b.txt", "a.b.txt"},
        {"dir/", ""},
        {QStringLiteral("bad\nname"), "badname"},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(plainFileName(name), plain) << name.toStdString();
}

class PageObjectsTest : public InterpreterTest
{
protected:
    MediaCue entry(int resId, const QString& name, int objectClass)
    {
        MediaCue m;
        m.resId = quint16(resId);
        // The position follows from the id, so entry 2 lands at (20, 5) and a mixed-up entry
        // shows.
        m.left = 10 * resId;
        m.top = 5;
        m.fileName = name;
        m.objectClass = quint8(objectClass);
        return m;
    }
    // Each call starts a new object on the same page and folder. The 2 goes into the file names:
    // entry 2 named b.mp3 becomes lsn2_2b.mp3, and the movie becomes 2.swf.
    PageObjectFiles files() { return PageObjectFiles(*page, 2, objects.path()); }
};

// A missing resource stops the rebuild only when no file of its name is
// there; a file an earlier showing left stands in for it.
TEST_F(PageObjectsTest, MediaRebuildStopsWhereNoFileIsThere)
{
    addResource(1, "one");
    addResource(2, "two");
    addResource(4, "four");
    // Entry 3 has no resource. It ends the table there, so entry 4 is lost as well although its
    // resource is present, and two media remain.
    buildMediaTable(*page->MediaTable, {entry(1, "a.mp3", 0), entry(2, "b.mp3", 0),
                                        entry(3, "c.mp3", 0), entry(4, "d.mp3", 0)});
    // A resource the page holds replaces an older file of its name.
    writeFile(objects.file("lsn2_2b.mp3"), "older");
    RebuiltObjects rebuilt = files().rebuild();
    ASSERT_EQ(rebuilt.media.size(), 2u);
    EXPECT_EQ(rebuilt.stoppedTable, 1);
    EXPECT_EQ(rebuilt.media[1].path, objects.file("lsn2_2b.mp3"));
    EXPECT_EQ(rebuilt.media[1].position, QPoint(20, 5));
    EXPECT_EQ(readFile(rebuilt.media[1].path), "two");

    // A link under the missing entry's name is not taken for a file.
    ASSERT_TRUE(QFile::link(objects.file("lsn2_1a.mp3"), objects.file("lsn2_3c.mp3")));
    EXPECT_EQ(files().rebuild().media.size(), 2u);
    // Removed first, because writing to that name would otherwise go through the link into
    // lsn2_1a.mp3.
    QFile::remove(objects.file("lsn2_3c.mp3"));

    writeFile(objects.file("lsn2_3c.mp3"), "kept from before");
    rebuilt = files().rebuild();
    ASSERT_EQ(rebuilt.media.size(), 4u);
    // Zero means that no table stopped early.
    EXPECT_EQ(rebuilt.stoppedTable, 0);
    EXPECT_EQ(readFile(rebuilt.media[2].path), "kept from before");
    EXPECT_EQ(readFile(rebuilt.media[3].path), "four");
}

// The same rule in the file table: the attachment's size is that of the file
// it shows.
TEST_F(PageObjectsTest, AttachmentWithoutResourceUsesTheFileThere)
{
    addResource(6, "sheet");
    buildFileTable(*page->FileTable, {entry(5, "old.doc", 1), entry(6, "new.doc", 1)}, {});
    // The entry without a resource comes first, so the one behind it is not listed either.
    EXPECT_TRUE(files().rebuild().attachments.empty());
    writeFile(objects.file("lsn2_5old.doc"), "written last time");
    const RebuiltObjects rebuilt = files().rebuild();
    ASSERT_EQ(rebuilt.attachments.size(), 2u);
    // "written last time" has 17 characters, the size of the file on disk, while "sheet" gives 5
    // from the resource.
    EXPECT_EQ(rebuilt.attachments[0].bytes, 17);
    EXPECT_EQ(rebuilt.attachments[1].bytes, 5);
    EXPECT_EQ(rebuilt.stoppedTable, 0);
}

TEST_F(PageObjectsTest, FileTableGivesAttachmentsAndLinkPanels)
{
    addResource(5, "hello");
    addResource(6, "world!");
    LinkObject link;
    link.left = 300;
    link.top = 40;
    link.linkKind = 1;
    link.caption = QStringLiteral("课程网站");
    link.target = QStringLiteral("http://example.org/");
    // The names carry outer spaces and folder parts on purpose: the caption is expected trimmed,
    // and the path keeps only evil.txt after the prefix.
    buildFileTable(*page->FileTable, {entry(5, " notes.doc ", 1), entry(6, "..\\..\\evil.txt", 1)},
                   {link});
    const RebuiltObjects rebuilt = files().rebuild();
    ASSERT_EQ(rebuilt.attachments.size(), 2u);
    EXPECT_EQ(rebuilt.attachments[0].caption, QStringLiteral("notes.doc"));
    EXPECT_EQ(rebuilt.attachments[0].bytes, 5);
    EXPECT_EQ(rebuilt.attachments[1].path, objects.file("lsn2_6evil.txt"));
    ASSERT_EQ(rebuilt.links.size(), 1u);
    const LinkPanelObject& panel = rebuilt.links[0];
    EXPECT_EQ(panel.text, QStringLiteral("      课程网站"));
    EXPECT_EQ(panel.textColour, QColor(0, 0, 255));
    EXPECT_EQ(panel.pictureName, QStringLiteral("WEBLINK_1"));
    EXPECT_EQ(panel.pictureHint, QStringLiteral("双击打开"));
    EXPECT_EQ(panel.tag, 1);
    EXPECT_EQ(panel.position, QPoint(300, 40));
    // With false the link panels are left out.
    EXPECT_TRUE(files().rebuild(false).links.empty());
}

TEST_F(PageObjectsTest, FlashMovieCarriesItsPlacementAndPlayMode)
{
    page->FlashStream->assign("FWS movie");
    page->FlashPlacement.setLeft(10);
    page->FlashPlacement.setTop(20);
    page->FlashPlacement.setWidth(300);
    page->FlashPlacement.setHeight(200);
    // Mode 1 plays by itself and mode 0 starts covered. Both passes write the same file.
    for (const qint32 mode : {0, 1}) {
        page->FlashPlacement.setPlayMode(mode);
        const auto movie = files().flashMovie();
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->path, objects.file("2.swf"));
        EXPECT_EQ(movie->bounds, QRect(10, 20, 300, 200));
        EXPECT_EQ(movie->autoplay(), mode == 1);
        EXPECT_EQ(movie->covered(), mode == 0);
        EXPECT_EQ(readFile(movie->path), "FWS movie");
    }
}

TEST_F(PageObjectsTest, Format3AttachmentIsPlacedByTheReservedBytes)
{
    page->FileTable->assign("attached");
    char* reserved = page->FileReserved.data();
    layout::put<qint32>(reserved, 0, 70); // top
    layout::put<qint32>(reserved, 4, 90); // left
    // Copies the 12 characters without a closing null, so the end of the name depends on the
    // reserved bytes behind it.
    std::memcpy(reserved + 8, "../sheet.xls", 12);
    const auto panel = files().attachmentPanel();
    ASSERT_TRUE(panel);
    // The block holds top before left, while QPoint takes x first, hence 90 before 70.
    EXPECT_EQ(panel->position, QPoint(90, 70));
    EXPECT_EQ(panel->path, objects.file("2sheet.xls"));
    EXPECT_EQ(panel->bytes, 8);
}

// A slide-show page opens its slide show at the page size; a wider viewer
// widens the page and its base image.
TEST_F(InterpreterTest, WideSlideViewerWidensThePage)
{
    // Colour index 255 marks a slide-show page here.
    newPage(800, 600, 255);
    page->BackgroundStream->assign("slides");
    observer.viewerWidth = 1024;
    playTimed();
    ASSERT_EQ(observer.slideShows.size(), 1u);
    EXPECT_EQ(observer.slideShows[0].size, QSize(800, 600));
    EXPECT_TRUE(observer.slideShows[0].path.endsWith("lsnppt_Play0.pps"));
    EXPECT_EQ(surface.size(), QSize(1024, 600));
    EXPECT_EQ(surface.baseImage().width(), 1024);
    // x = 1000 lies beyond the old width of 800, in the strip added for the viewer, which has to
    // be white.
    EXPECT_EQ(shownAt(1000, 10), 0xFFFFFFFFu);
    EXPECT_EQ(observer.shown, std::vector<bool>{true});
}

TEST_F(InterpreterTest, InstantSetupMakesNoObjects)
{
    page->FlashStream->assign("FWS");
    playInstant();
    EXPECT_TRUE(observer.movies.empty());
    playTimed();
    // The observer's list is not cleared between the plays, so the single movie comes from the
    // timed one.
    EXPECT_EQ(observer.movies.size(), 1u);
}

} // namespace
} // namespace lsn::test
