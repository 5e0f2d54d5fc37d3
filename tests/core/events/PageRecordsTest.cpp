/*
 * Checks two kinds of page data kept as event records: the picture record that leads a page's
 * drawing, and the tables of media, attached files and links. Putting the picture record replaces
 * the earlier one and keeps the drawing, whereas building a table throws the stream's old content
 * away. The picture test compares raw bytes; the table test checks sizes and first bytes, then
 * reads the entries back with readPageTable.
 */
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/events/PagePictureRecord.h"
#include "core/events/PageTables.h"
#include "core/format/MemoryStream.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(PagePictureRecord, SavingAgainLeavesOneLeadingRecord)
{
    MemoryStream drawing;
    AppendRecord(drawing, -1, PointerMove{5, 6, 0});
    AppendRecord(drawing, -1, PenPoint{7, 8, 0, 3, 13, 0});
    // A picture record that is not the page picture's must stay.
    AppendRecord(drawing, 0, ImageLayerOp{3, 0, 0, 0, 10, 10, 0});

    struct Case
    {
        const char* name;
        QByteArray drawing;
    } cases[] = {
        {"empty page", {}}, // the stream then holds the announcement alone
        {"page with drawing", drawing.bytes()},
    };
    // Kind 14 at time -1, then -2, left 12, top -10, a zero, width 100 and height 50: the second
    // rectangle below. No trace of the first may remain.
    const QByteArray announcement = QByteArray::fromHex("0e00ffff"
                                                        "feff"
                                                        "0c00"
                                                        "f6ff"
                                                        "0000"
                                                        "6400"
                                                        "3200"
                                                        "00"
                                                        "00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream events(c.drawing);
        PutPagePictureRecord(events, QRect(-3, 40, 80, 20));
        PutPagePictureRecord(events, QRect(12, -10, 100, 50));
        EXPECT_EQ(events.bytes().toHex(' '), (announcement + c.drawing).toHex(' '));
        // The position is left at the end although the record went in at the front.
        EXPECT_EQ(events.position(), events.size());
    }
}

TEST(PageTables, TablesHoldEntriesAsTheyAreStoredAndReadBack)
{
    // The song has a backslash path and values in its last three fields, and the clip a path with
    // slashes. The table keeps the bare file name and sets its own values in those last fields.
    MediaCue song{4, 100, 20, QStringLiteral("D:\\课件\\歌曲.mp3"), 9, 3000, 1};
    MediaCue clip{5, 200, 40, QStringLiteral("/home/t/clip.avi"), 0, 0, 0};
    MediaCue sheet{6, 300, 60, QStringLiteral("作业.doc"), 0, 0, 2};
    LinkObject link{70, 80, 1, QStringLiteral("  百度 "), QStringLiteral(" http://x.cn/ ")};

    // The old bytes must be gone, or they would be read as the start of the first record.
    MemoryStream media(QByteArray("stale"));
    buildMediaTable(media, {song, clip});
    MemoryStream files;
    buildFileTable(files, {sheet}, {link});

    // A media entry takes 4 + 72 = 76 bytes and a link 4 + 576 = 580.
    EXPECT_EQ(media.size(), 2 * 76);
    EXPECT_EQ(files.size(), 76 + 580);
    // Table entries are stamped second 0.
    EXPECT_EQ(media.bytes().left(4).toHex(), QByteArray("14000000"));
    // Links follow the attachments, so with one attachment the first link, kind 22, starts at byte
    // 76.
    EXPECT_EQ(files.bytes().mid(76, 4).toHex(), QByteArray("16000000"));

    const PageTableEntries m = readPageTable(media);
    ASSERT_EQ(m.media.size(), 2u);
    EXPECT_EQ(m.media[0], (MediaCue{4, 100, 20, QStringLiteral("歌曲.mp3"), 0, 0, 0}));
    EXPECT_EQ(m.media[1].fileName, QStringLiteral("clip.avi"));
    EXPECT_TRUE(m.attachments.empty());
    EXPECT_EQ(m.stop, ReadStop::End);

    const PageTableEntries f = readPageTable(files);
    EXPECT_TRUE(f.media.empty());
    ASSERT_EQ(f.attachments.size(), 1u);
    // The fifth field is 1 in an attachment and 0 in a media entry, whatever the caller had put
    // there.
    EXPECT_EQ(f.attachments[0], (MediaCue{6, 300, 60, QStringLiteral("作业.doc"), 1, 0, 0}));
    ASSERT_EQ(f.links.size(), 1u);
    // Blanks around the caption and target are trimmed; the three numbers pass through unchanged.
    EXPECT_EQ(f.links[0],
              (LinkObject{70, 80, 1, QStringLiteral("百度"), QStringLiteral("http://x.cn/")}));
}

} // namespace
} // namespace lsn
