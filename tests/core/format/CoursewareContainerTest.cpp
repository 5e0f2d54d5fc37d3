/*
 * Tests loading and saving of the courseware file: a 44-byte header, one 76-byte entry per page,
 * then the page blobs end to end. CoursewareBuilder makes good images, and the tests change single
 * bytes of them to get damaged ones. Loading gives the number of pages and fills Pages; the
 * content of a page is there only after its ParseBlob. A file can be loaded whole, or as an index
 * first with single blobs fetched later.
 */
#include "core/format/StreamZLibListV3ListV3.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(CoursewareContainer, TwoHundredFiftyFivePagesRoundTrip)
{
    test::CoursewareBuilder builder;
    // Title, width, event length and duration depend on i, so pages in the wrong order would show.
    // Page 0 has an empty event stream.
    for (int i = 0; i < 255; ++i)
        builder
            .page(QStringLiteral("第 %1 节").arg(i + 1), 800 + i, 600, static_cast<quint8>(i % 40))
            .events(QByteArray(i, '\x0A'))
            .duration(static_cast<qint16>(i));
    const QByteArray image = builder.bytes();

    // The page count is a single byte, so 255 pages is the most a file can hold.
    EXPECT_EQ(static_cast<quint8>(image[0]), 255);
    EXPECT_EQ(image.mid(1, 4), QByteArray("\x03lsn"));
    EXPECT_EQ(image[5], 4);
    // Bytes 64 to 67 of an entry hold the blob offset. The first blob follows the last entry: 44 +
    // 255 * 76 = 19424.
    EXPECT_EQ(qFromLittleEndian<quint32>(image.constData() + 44 + 64), 19424u);

    MemoryStream source(image);
    TStreamZLibListV3ListV3 loaded;
    ASSERT_EQ(loaded.LoadFromStream(source), 255);
    for (int i = 0; i < 255; ++i) {
        auto& page = *loaded.Pages[static_cast<size_t>(i)];
        EXPECT_EQ(page.Entry.title(), QStringLiteral("第 %1 节").arg(i + 1));
        EXPECT_EQ(page.Entry.width(), 800 + i);
        EXPECT_EQ(page.Entry.duration(), i);
        // ParseBlob gives 0 on success and has to run before EventStream is read.
        ASSERT_EQ(page.ParseBlob(), 0);
        EXPECT_EQ(page.EventStream->size(), i);
    }
    // Saving what was loaded gives the same bytes.
    MemoryStream again;
    ASSERT_TRUE(loaded.SaveToStream(again));
    EXPECT_EQ(again.bytes(), image);
}

TEST(CoursewareContainer, VersionRuleAndUncheckedSignature)
{
    test::CoursewareBuilder builder;
    builder.page("p");
    const QByteArray image = builder.bytes();
    // Versions below 3 are refused with -1; from 3 up they load, even 9, which is above the 4 that
    // is written.
    const struct
    {
        quint8 version;
        int expected;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, 1}, {4, 1}, {9, 1}};
    for (const auto& c : cases) {
        QByteArray bytes = image;
        bytes[5] = static_cast<char>(c.version);
        // Replaces the length byte and the three letters after it with four others, so the size
        // stays the same. The load must not depend on them.
        bytes.replace(1, 4, "junk");
        MemoryStream source(bytes);
        TStreamZLibListV3ListV3 loaded;
        EXPECT_EQ(loaded.LoadFromStream(source), c.expected) << int(c.version);
        EXPECT_EQ(loaded.pageCount(), c.expected < 0 ? 0 : 1);
    }
}

TEST(CoursewareContainer, TitleOfFiftyBytesAndLeftoversSurvive)
{
    const QString title = QString(25, QChar(0x8282)); // 25 two-byte characters = 50 bytes
    PageEntry entry;
    entry.setTitle(title);
    EXPECT_EQ(entry.title(), title);
    // The extra character would need bytes 51 and 52, so it is dropped whole and the first 25
    // stay.
    entry.setTitle(title + QStringLiteral("节"));
    EXPECT_EQ(entry.title(), title) << "a 51st byte never becomes part of the title";

    // Bytes after the terminator are kept as they were through load and save.
    test::CoursewareBuilder builder;
    builder.page("short");
    QByteArray image = builder.bytes();
    // Byte 10 of the first entry lies behind the five letters of "short". Clearing the title field
    // on load or save would lose these bytes.
    image.replace(44 + 10, 3, "old");
    MemoryStream source(image);
    TStreamZLibListV3ListV3 loaded;
    ASSERT_EQ(loaded.LoadFromStream(source), 1);
    EXPECT_EQ(loaded.Pages[0]->Entry.title(), QStringLiteral("short"));
    MemoryStream saved;
    loaded.SaveToStream(saved);
    EXPECT_EQ(saved.bytes().mid(44 + 10, 3), QByteArray("old"));
}

TEST(CoursewareContainer, MalformedFilesAreRejected)
{
    test::CoursewareBuilder builder;
    builder.page("a").events("x").page("b").events("y");
    const QByteArray image = builder.bytes();
    QByteArray offsetPastEnd = image;
    // The second entry starts at 44 + 76. Its blob offset is set to the file size, the first
    // position with no byte behind it.
    qToLittleEndian<quint32>(static_cast<quint32>(image.size()),
                             offsetPastEnd.data() + 44 + 76 + 64);
    QByteArray sizePastEnd = image;
    // Bytes 68 to 71 of an entry hold the blob size. The first blob starts at 44 + 2 * 76 = 196,
    // and 196 + 0xFFFFFFF0 wraps to 180 in 32 bits, so a check on a 32-bit sum would let it pass.
    qToLittleEndian<quint32>(0xFFFFFFF0u, sizePastEnd.data() + 44 + 68);
    // Blobs lie one after another: the second may neither reuse the first's
    // bytes nor leave a gap.
    const quint32 firstBlob = qFromLittleEndian<quint32>(image.constData() + 44 + 64);
    const quint32 secondBlob = qFromLittleEndian<quint32>(image.constData() + 44 + 76 + 64);
    QByteArray overlapping = image;
    qToLittleEndian<quint32>(firstBlob, overlapping.data() + 44 + 76 + 64);
    // The three added bytes make room for the moved second blob, so it still ends inside the file
    // and the gap alone is wrong.
    QByteArray gap = image + "pad";
    qToLittleEndian<quint32>(secondBlob + 3, gap.data() + 44 + 76 + 64);

    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut short", image.left(30)},
        {"fewer entries than pages", image.left(44 + 76 + 20)},
        {"blob offset past the end", offsetPastEnd},
        {"blob size past the end", sizePastEnd},
        {"last blob cut short", image.left(image.size() - 1)},
        {"second blob over the first", overlapping},
        {"gap before the second blob", gap},
    };
    for (const auto& c : cases) {
        MemoryStream source(c.bytes);
        TStreamZLibListV3ListV3 loaded;
        EXPECT_EQ(loaded.LoadFromStream(source), TStreamZLibListV3ListV3::kMalformed) << c.name;
        // No page is kept from a malformed file, even where the first entries could be read.
        EXPECT_EQ(loaded.pageCount(), 0) << c.name;
        EXPECT_FALSE(loaded.errorString().isEmpty()) << c.name;
    }
}

TEST(CoursewareContainer, FilesLoadAndAFailedSaveKeepsTheOldFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("课件 one.lsn"));
    // A missing file counts as a courseware without pages, not as an error.
    EXPECT_EQ(TStreamZLibListV3ListV3().LoadFromFile(path), 0) << "a missing file has no pages";

    test::CoursewareBuilder builder;
    builder.page("kept").events("abc");
    ASSERT_TRUE(builder.save(path));
    const QByteArray before = test::readFile(path);

    TStreamZLibListV3ListV3 loaded;
    ASSERT_EQ(loaded.LoadFromFile(path), 1);
    // A page keeps what it needs of the file image after the courseware is gone.
    auto page = loaded.Pages[0];
    // The shared pointer taken above keeps the page alive. Dropping the list and then the image
    // shows that its blob can still be parsed without them.
    loaded.ClearPages(false);
    loaded.FileImage.clear();
    ASSERT_EQ(page->ParseBlob(), 0);
    EXPECT_EQ(page->EventStream->bytes(), QByteArray("abc"));

    // A page that cannot be recorded makes the save fail before the file is touched.
    TStreamZLibListV3ListV3 tooBig;
    // The pages go straight into the list, past the limit in AddPage, to reach 256, one more than
    // the count byte can hold.
    for (int i = 0; i < 256; ++i)
        tooBig.Pages.push_back(std::make_shared<TStreamZLibListV3>());
    EXPECT_FALSE(tooBig.SaveToFile(path));
    EXPECT_EQ(tooBig.AddPage(std::make_shared<TStreamZLibListV3>()), -1);
    // A save that cannot write leaves nothing half-written behind.
    EXPECT_FALSE(builder.courseware().SaveToFile(dir.file("no such folder/x.lsn")));
    EXPECT_EQ(test::readFile(path), before);
}

TEST(CoursewareContainer, IndexThenOnePageLoadsOnlyThatBlob)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    builder.page("a").events("first").page("b").events("second");
    ASSERT_TRUE(builder.save(dir.file("c.lsn")));

    QFile file(dir.file("c.lsn"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TStreamZLibListV3ListV3 loaded;
    ASSERT_EQ(loaded.LoadIndex(file), 2);
    // Reading the index leaves the blobs empty; LoadPageBlob must fetch one before its page is
    // parsed.
    EXPECT_EQ(loaded.Pages[0]->PageBlob.size(), 0);
    ASSERT_TRUE(loaded.LoadPageBlob(file, 1));
    ASSERT_EQ(loaded.Pages[1]->ParseBlob(), 0);
    EXPECT_EQ(loaded.Pages[1]->EventStream->bytes(), QByteArray("second"));
    // Page numbers start at 0, so 2 is one past the last page.
    EXPECT_FALSE(loaded.LoadPageBlob(file, 2));
}

} // namespace
} // namespace lsn
