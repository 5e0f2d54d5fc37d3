/*
 * Builds small note lists in memory, turns them into file bytes and loads them back through a file
 * or straight from bytes. The plain form puts a header before each entry's notes and answers, and
 * the file holds that form compressed. The tests compare whole byte arrays, so a change to header
 * layout, entry order or compression shows up here.
 */
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "support/TempDir.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Entry 0 has notes only, entry 1 nothing that is saved, and entry 2 both parts, so empty blocks
// and both length fields get covered.
TOnlineNotesV2List threeSections()
{
    TOnlineNotesV2List list;
    for (int i = 0; i < 3; ++i)
        list.add();
    list.entry(0)->notes = noteRecord(NotePen{1, 2, 3, 4, 2, 13, 9});
    list.entry(2)->notes = noteRecord(NoteErase{0, 0, 20, 20, 1, 0});
    list.entry(2)->answers = noteRecord(NotePen{5, 5, 9, 9, 1, 16, 0});
    list.entry(1)->scoreMarks = 2; // never saved
    return list;
}

TEST(NotesFileTest, SavedFileLoadsBackByteForByte)
{
    test::TempDir dir;
    // The non-ASCII letters and the space put the path handling to the test as well.
    const QString path = dir.file("笔记 1.lsnn");
    const TOnlineNotesV2List list = threeSections();
    // saveFile returns an error text; empty means the file was written.
    ASSERT_EQ(list.saveFile(path), QString());

    // Three 12-byte block headers, in list order, with both lengths.
    const QByteArray plain = list.serialize();
    ASSERT_EQ(plain.size(), 3 * 12 + 16 + 14 + 16);
    // Entry 0 takes 12 header bytes and 16 of notes, so the second header starts at 28: its index,
    // then a notes length of 0.
    EXPECT_EQ(qFromLittleEndian<qint32>(plain.constData() + 12 + 16), 1);
    EXPECT_EQ(qFromLittleEndian<quint32>(plain.constData() + 12 + 16 + 4), 0u);

    TOnlineNotesV2List loaded;
    const NotesLoadResult result = loaded.loadFile(path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.entries, 3);
    EXPECT_EQ(loaded.entry(2)->answers, list.entry(2)->answers);
    EXPECT_EQ(loaded.entry(1)->scoreMarks, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(loaded.fileBytes(), file.readAll());

    // A courseware of five sections gets two empty entries more.
    loaded.growTo(5);
    EXPECT_EQ(loaded.count(), 5);
    EXPECT_TRUE(loaded.entry(4)->empty());
}

TEST(NotesFileTest, MoreThan255EntriesLoadTheFirst255)
{
    TOnlineNotesV2List list;
    for (int i = 0; i < 300; ++i)
        list.add();
    // Index 254 is the last one kept, so its content proves the cut falls after it.
    list.entry(254)->notes = "x";
    TOnlineNotesV2List loaded;
    ASSERT_TRUE(loaded.loadBytes(list.fileBytes()).ok);
    EXPECT_EQ(loaded.count(), 255);
    EXPECT_EQ(loaded.entry(254)->notes, QByteArray("x"));
}

// A file that cannot be read whole is refused with a reason, and the notes
// the student has stay as they were.
TEST(NotesFileTest, DamagedFilesLeaveTheListAlone)
{
    const QByteArray good = threeSections().fileBytes();
    QByteArray hugeBlock(12, '\0');
    qToLittleEndian<quint32>(0xFFFFFFF0u, hugeBlock.data() + 4);
    // The lengths 8 and 0xFFFFFFFF add up to 7 in 32 bits, which would seem to fit the 8 bytes
    // that follow.
    QByteArray overflow(12, '\0');
    qToLittleEndian<quint32>(8u, overflow.data() + 4);
    qToLittleEndian<quint32>(0xFFFFFFFFu, overflow.data() + 8);
    overflow += QByteArray(8, 'a');

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"truncated zlib", good.left(good.size() / 2)},
        {"not zlib", QByteArray("these are not notes")},
        {"zlib bomb", compressZ(QByteArray(TOnlineNotesV2List::kMaxExpanded + 1, '\0'))},
        {"block longer than the data", compressZ(hugeBlock)},
        {"lengths that overflow together", compressZ(overflow)},
        {"header cut short", compressZ(QByteArray(7, '\0'))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A fresh list for each case keeps one failed load from affecting the next.
        TOnlineNotesV2List list = threeSections();
        const NotesLoadResult result = list.loadBytes(bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(list.serialize(), threeSections().serialize());
    }
}

} // namespace
} // namespace lsn
