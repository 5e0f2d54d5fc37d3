/*
 * Checks the two ways the player builds a notebook from a file that may be faulty: loading as many
 * pages as a courseware still holds, and wrapping a picture in a notebook of one page. The first
 * always returns an object here, if need be with no pages, while the second returns null for a
 * file that is not a picture.
 */
#include "apps/player/CoursewareLoading.h"

#include "core/format/CoursewareOpener.h"
#include "core/render/PageRenderer.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;

// A damaged file keeps the pages before the damage: with the header and
// table whole and the third page's blob cut off, two pages remain.
TEST(CoursewareLoading, TruncatedFileKeepsThePagesBeforeTheCut)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    for (const char* title : {"第 1 节", "第 2 节", "第 3 节"})
        builder.page(QString::fromUtf8(title)).audio(test::noiseBytes(3250)).duration(2);
    const QByteArray whole = builder.bytes();
    const qint64 thirdBlob = builder.courseware().Pages[2]->Entry.blobOffset();
    // The header takes 44 bytes and each of the three table entries 76, so the table ends at 272.
    // The third blob must start beyond that for the cuts below to mean what they say.
    ASSERT_GT(thirdBlob, 44 + 3 * 76);
    const struct
    {
        qint64 keep;
        int pages;
    } cuts[] = {
        {whole.size(), 3}, {thirdBlob + 10, 2}, {thirdBlob, 2}, {44 + 3 * 76, 0}, {100, 0}, {0, 0}};
    // A page counts only when its blob is whole: ten bytes of the third one give the same two
    // pages as none of it. At 272 bytes the table is complete but no blob is left, and at 100 the
    // table itself is cut; both give no pages.
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.keep);
        const QString path = dir.file(QStringLiteral("cut.lsn"));
        test::writeFile(path, whole.left(cut.keep));
        const auto courseware = loadReadablePages(path);
        ASSERT_TRUE(courseware);
        EXPECT_EQ(courseware->pageCount(), cut.pages);
        for (const auto& page : courseware->Pages) {
            // The voice is checked after decoding, to show that a page that was kept is complete
            // and not merely listed.
            decodePage(*page);
            EXPECT_EQ(page->AudioStream->size(), 3250);
        }
    }
    EXPECT_EQ(loadReadablePages(dir.file(QStringLiteral("missing.lsn")))->pageCount(), 0);
}

TEST(CoursewareLoading, PictureBecomesAOneSectionNotebook)
{
    test::TempDir dir;
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A block from x 100 to 149, its left half red and its right half black. The samples at x 110
    // and x 140 lie well inside each half, away from the blurred edges that JPEG makes.
    for (int y = 40; y < 80; ++y)
        for (int x = 100; x < 150; ++x)
            picture.setPixel(x, y, x < 125 ? qRgb(200, 0, 0) : qRgb(0, 0, 0));
    for (const char* format : {"bmp", "jpg"}) {
        SCOPED_TRACE(format);
        const QString path = dir.file(QStringLiteral("p.") + QLatin1String(format));
        ASSERT_TRUE(picture.save(path, format));
        const auto notebook = pictureNotebook(path);
        ASSERT_TRUE(notebook);
        ASSERT_EQ(notebook->pageCount(), 1);
        const auto& page = notebook->Pages.front();
        EXPECT_EQ(page->Entry.title(), QStringLiteral("我的教案"));
        EXPECT_EQ(page->Entry.width(), 200);
        EXPECT_EQ(page->Entry.height(), 120);
        PageRenderOptions options;
        options.fileVersion = 3;
        const QImage shown = renderPage(page, options);
        ASSERT_EQ(shown.size(), QSize(200, 120));
        // Black ink on white paper, the usual picture, keeps its black.
        const QColor red = shown.pixelColor(110, 60);
        // JPEG does not keep exact colours, so the checks use limits instead of equality.
        EXPECT_GT(red.red(), 150);
        EXPECT_LT(red.green(), 60);
        EXPECT_LT(qGray(shown.pixel(140, 60)), 40);
        EXPECT_GT(shown.pixelColor(10, 10).green(), 230);
    }
    // The name promises a picture but the content is plain text, so the extension alone must not
    // be enough.
    const QString notPicture = dir.file(QStringLiteral("fake.jpg"));
    test::writeFile(notPicture, "not a picture");
    EXPECT_FALSE(pictureNotebook(notPicture));
}
