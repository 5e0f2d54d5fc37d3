/*
 * Builds pages in memory, serializes them to one blob of consecutive records, parses the blob into
 * a second page and compares the two. A slot needs ensureStreams or a stream set by hand before it
 * is filled, while ParseBlob supplies missing ones itself. A separate walker, recordsOf, checks
 * the written layout, and record builds single records by hand for legacy and damaged input. The
 * last test runs the save steps, which change a page's resources, event stream and entry in place.
 */
#include "core/format/PageSaveSteps.h"
#include "core/format/StreamZLibListV3.h"
#include "support/CoursewareBuilder.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

struct BlobRecord
{
    int kind;
    qint32 id;
    quint32 size;
};

// Walks a blob's record headers, given the extra block size of each kind.
std::vector<BlobRecord> recordsOf(const QByteArray& blob)
{
    std::vector<BlobRecord> out;
    qint64 pos = 0;
    // The walk ends when fewer than the 12 header bytes are left: kind at offset 0, id at 4 and
    // payload size at 8, the last two little-endian.
    while (pos + 12 <= blob.size()) {
        const auto kind = static_cast<quint8>(blob[pos]);
        const auto id = qFromLittleEndian<qint32>(blob.constData() + pos + 4);
        const auto size = qFromLittleEndian<quint32>(blob.constData() + pos + 8);
        out.push_back({kind, id, size});
        const int extra = kind == 6 ? 12 : kind == 7 ? 8 : kind == 8 ? 20 : kind == 9 ? 60 : 0;
        // The size field leaves out the extra block, so it is added here: a kind 8 record with 5
        // payload bytes takes 12 + 20 + 5 = 37.
        pos += 12 + extra + static_cast<qint64>(size);
    }
    return out;
}

QByteArray compress(const QByteArray& plain)
{
    MemoryStream in(plain), out;
    CompressStream(&in, &out);
    return out.bytes();
}

TEST(PageContainer, EmptySlotsWriteAllSevenRecordsAndParseBack)
{
    TStreamZLibListV3 page;
    page.ensureStreams();
    const QByteArray blob = page.SerializePage().bytes();

    const auto records = recordsOf(blob);
    ASSERT_EQ(records.size(), 7u);
    const int kinds[] = {0, 1, 5, 6, 7, 8, 9};
    const qint32 ids[] = {-1, -2, -3, -4, -5, -10, -7};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(records[i].kind, kinds[i]);
        EXPECT_EQ(records[i].id, ids[i]);
    }
    // Events and audio are compressed even when empty; the rest are held as is.
    EXPECT_GT(records[0].size, 0u);
    EXPECT_EQ(records[2].size, 0u);
    // The fixed part is 84 header bytes and 100 extra bytes, 184 in all; the total fits only if
    // records 3 to 6 have empty payloads too.
    EXPECT_EQ(blob.size(), 7 * 12 + 12 + 8 + 20 + 60 + records[0].size + records[1].size);

    TStreamZLibListV3 parsed;
    parsed.PageBlob.assign(blob);
    EXPECT_EQ(parsed.ParseBlob(), 0);
    // This page never had ensureStreams called, so each slot here was made by the parser, and an
    // empty record gives an empty stream, not a null one.
    for (auto* slot :
         {&parsed.EventStream, &parsed.AudioStream, &parsed.BackgroundStream, &parsed.LogoStream,
          &parsed.MediaTable, &parsed.FlashStream, &parsed.FileTable}) {
        ASSERT_TRUE(*slot);
        EXPECT_EQ((*slot)->size(), 0);
    }
}

TEST(PageContainer, SlotsPlacementsAndResourcesRoundTrip)
{
    TStreamZLibListV3 page;
    page.ensureStreams();
    page.EventStream->assign(QByteArray(300, '\x02'));
    page.AudioStream->assign(test::noiseBytes(1625 * 3));
    // Background and logo go in compressed here but are held expanded for the second save below;
    // the serializer has to cope with both.
    page.BackgroundStream->assign(compress("background picture"));
    page.LogoStream->assign(compress("logo picture"));
    page.LogoPlacement.setTop(-5);
    page.LogoPlacement.setLeft(40);
    page.LogoPlacement.setOpacity(128);
    page.MediaTable->assign("media table");
    page.FlashStream->assign("movie");
    page.FlashPlacement.setWidth(320);
    page.FlashPlacement.setPlayMode(FlashPlacementRecord::AutoPlay);
    page.FileTable->assign("file table");
    page.AddResource(std::make_unique<TStreamZLibV3>(7, ResourceState::Plain, "picture"));
    page.AddResource(std::make_unique<TStreamZLibV3>(9, ResourceState::Stored, "media file"));

    const QByteArray blob = page.SerializePage().bytes();
    TStreamZLibListV3 back;
    back.PageBlob.assign(blob);
    // The result counts resources only, not the seven slot records in front of them.
    ASSERT_EQ(back.ParseBlob(), 2);
    back.PageBlob.clear(); // what was parsed must not depend on the blob
    back.PageBlob.write(QByteArray(back.PageBlob.size() + 4000, 'x'));
    EXPECT_EQ(back.EventStream->bytes(), page.EventStream->bytes());
    EXPECT_EQ(back.AudioStream->bytes(), page.AudioStream->bytes());
    // The parser hands background and logo back plain.
    EXPECT_EQ(back.BackgroundStream->bytes(), QByteArray("background picture"));
    EXPECT_EQ(back.LogoStream->bytes(), QByteArray("logo picture"));
    EXPECT_EQ(back.LogoPlacement.bytes, page.LogoPlacement.bytes);
    EXPECT_EQ(back.MediaTable->bytes(), QByteArray("media table"));
    EXPECT_EQ(back.FlashStream->bytes(), QByteArray("movie"));
    EXPECT_EQ(back.FlashPlacement.bytes, page.FlashPlacement.bytes);
    EXPECT_EQ(back.FileTable->bytes(), QByteArray("file table"));
    EXPECT_EQ(back.MaxId, 9);

    const auto records = recordsOf(blob);
    // Indices 0 to 6 are the slots, so the resources follow from 7 in the order they were added.
    EXPECT_EQ(records[7].kind, 4);  // plain resource written compressed
    EXPECT_EQ(records[8].kind, 10); // stored resource written as is
    EXPECT_EQ(records[8].size, 10u);

    TStreamZLibV3* picture = back.GetResource(7);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->State, ResourceState::Plain);
    EXPECT_EQ(picture->bytes(), QByteArray("picture"));
    TStreamZLibV3* media = back.GetResource(9);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->State, ResourceState::Stored);
    EXPECT_EQ(media->bytes(), QByteArray("media file"));
    EXPECT_EQ(back.GetResource(8), nullptr);

    // A page read back and saved again (the editor's save of an opened
    // lesson) holds background and logo expanded: they are compressed again.
    const QByteArray again = back.SerializePage().bytes();
    TStreamZLibListV3 twice;
    twice.PageBlob.assign(again);
    ASSERT_EQ(twice.ParseBlob(), 2);
    EXPECT_EQ(twice.BackgroundStream->bytes(), QByteArray("background picture"));
    EXPECT_EQ(twice.LogoStream->bytes(), QByteArray("logo picture"));
    EXPECT_EQ(twice.LogoPlacement.bytes, page.LogoPlacement.bytes);
}

TEST(PageContainer, InstalledStreamsAreFilledNotReplaced)
{
    TStreamZLibListV3 source;
    source.ensureStreams();
    source.EventStream->assign("events");

    TStreamZLibListV3 page;
    auto owned = std::make_shared<MemoryStream>(QByteArray("stale"));
    page.EventStream = owned;
    // The stream already in the slot takes the parsed bytes in place of its old ones, so whoever
    // shares the pointer sees the new content.
    page.PageBlob.assign(source.SerializePage().bytes());
    page.ParseBlob();
    EXPECT_EQ(page.EventStream.get(), owned.get());
    EXPECT_EQ(owned->bytes(), QByteArray("events"));
}

TEST(PageContainer, ResourceIdsReplaceInPlaceAndMaxIdNeverDecreases)
{
    TStreamZLibListV3 page;
    page.AddResource(std::make_unique<TStreamZLibV3>(5, ResourceState::Stored, "a"));
    page.AddResource(std::make_unique<TStreamZLibV3>(2, ResourceState::Stored, "b"));
    // Id 5 is taken, so this overwrites the first entry at index 0 and the count stays 2.
    page.AddResource(std::make_unique<TStreamZLibV3>(5, ResourceState::Stored, "c"));
    ASSERT_EQ(page.resourceCount(), 2);
    EXPECT_EQ(page.resourceAt(0).Id, 5);
    EXPECT_EQ(page.resourceAt(0).bytes(), QByteArray("c"));
    EXPECT_EQ(page.MaxId, 5);
    page.RemoveResource(5);
    EXPECT_EQ(page.resourceCount(), 1);
    // Only id 2 is left, yet MaxId stays 5.
    EXPECT_EQ(page.MaxId, 5);
}

// Builds one record by hand: a 12-byte header, a zeroed extra block, then the payload. The size
// field counts the payload alone, as recordsOf expects.
QByteArray record(quint8 kind, qint32 id, const QByteArray& payload, int extra = 0)
{
    QByteArray r(12, '\0');
    r[0] = static_cast<char>(kind);
    r[1] = '\x7F'; // padding carries leftovers in real files
    qToLittleEndian<qint32>(id, r.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), r.data() + 8);
    return r + QByteArray(extra, '\0') + payload;
}

TEST(PageContainer, LegacyKindTwoIsACompressedResource)
{
    TStreamZLibListV3 page;
    // Saving gives resources kind 4 or 10; kind 2 has to be readable as well, and its payload is
    // expanded like that of kind 4.
    page.PageBlob.assign(record(2, 33, compress("old picture")));
    ASSERT_EQ(page.ParseBlob(), 1);
    ASSERT_TRUE(page.GetResource(33));
    EXPECT_EQ(page.GetResource(33)->bytes(), QByteArray("old picture"));
}

TEST(PageContainer, MalformedBlobsAreRejectedAtTheFaultyRecord)
{
    // Each case starts with this valid 15-byte record, so the offset must be 15: the start of the
    // faulty record, not the byte within it where reading failed.
    const QByteArray good = record(10, 1, "abc");
    QByteArray huge = record(10, 2, "");
    // In 32-bit arithmetic 12 + 0xFFFFFFFF wraps to 11, so a bounds check done that way would
    // accept this record.
    qToLittleEndian<quint32>(0xFFFFFFFFu, huge.data() + 8);
    struct Case
    {
        const char* name;
        QByteArray blob;
        qint64 offset;
    } cases[] = {
        {"header cut short", good + QByteArray(5, '\0'), good.size()},
        {"payload past the end", good + record(10, 2, "xyz").left(14), good.size()},
        {"extra block past the end", good + record(8, -10, "").left(20), good.size()},
        {"unknown kind", good + record(3, 0, "abc"), good.size()},
        {"zlib that does not expand", good + record(0, -1, "garbage"), good.size()},
        {"size near 4 GiB", good + huge, good.size()},
    };
    for (const auto& c : cases) {
        TStreamZLibListV3 page;
        page.PageBlob.assign(c.blob);
        EXPECT_EQ(page.ParseBlob(), -1) << c.name;
        EXPECT_EQ(page.parseError().offset, c.offset) << c.name;
        EXPECT_FALSE(page.parseError().message.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace lsn

namespace lsn {
namespace {

TEST(PageSaveSteps, PagePictureIsStoredOnceAndDurationClamped)
{
    TStreamZLibListV3 page;
    page.ensureStreams();
    page.EventStream->assign(QByteArray("\x0A\x00\x00\x00\xE8\x03", 6)); // one second mark
    StorePagePicture(page, "first picture", QRect(1, 2, 30, 40));
    StorePagePicture(page, "second picture", QRect(5, 6, 70, 80));

    ASSERT_EQ(page.resourceCount(), 1);
    EXPECT_EQ(page.GetResource(65534)->bytes(), QByteArray("second picture"));
    const QByteArray events = page.EventStream->bytes();
    // Two saves leave one 18-byte layer record, not two, in front of the 6 bytes that were there
    // before.
    ASSERT_EQ(events.size(), 18 + 6);
    EXPECT_EQ(events[0], 14); // image layer record first
    EXPECT_EQ(qFromLittleEndian<qint16>(events.constData() + 2), -1);
    EXPECT_EQ(qFromLittleEndian<qint16>(events.constData() + 6), 5); // x of the second save
    EXPECT_EQ(events.mid(18), QByteArray("\x0A\x00\x00\x00\xE8\x03", 6));

    SetPageDuration(page, 125);
    EXPECT_EQ(page.Entry.duration(), 125);
    // 1 << 20 is 1048576, whose low 16 bits are zero; the value is clamped, since plain truncation
    // would give a duration of 0.
    SetPageDuration(page, 1 << 20);
    EXPECT_EQ(page.Entry.duration(), 32767);
}

} // namespace
} // namespace lsn
