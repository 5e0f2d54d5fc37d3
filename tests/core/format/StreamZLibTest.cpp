/*
 * Compresses noise and expands it again, then tries absent, damaged and short input.
 * CompressStream reads one stream and appends to another, while DecompressStream replaces a
 * stream's content in place and leaves it as it was on failure. CopyStreamRange copies from the
 * source's position and works with a memory stream or a Qt device.
 */
#include "core/format/StreamZLib.h"

#include "support/CoursewareBuilder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(StreamZLib, RoundTripsAcrossChunkBoundariesAndStartsWith78DA)
{
    // Sizes sit one below, on and one above a 16534-byte chunk, so an off-by-one at the chunk edge
    // that loses or repeats a byte shows here; 0 covers the empty stream.
    for (const qint64 size : {0LL, 1LL, 16533LL, 16534LL, 16535LL, 3 * 16534LL + 7, 200000LL}) {
        MemoryStream plain(test::noiseBytes(size, static_cast<quint32>(size)));
        MemoryStream packed;
        packed.write("xy", 2); // compression appends at the target's position
        const qint64 written = CompressStream(&plain, &packed);
        ASSERT_EQ(written, packed.size() - 2) << size;
        EXPECT_EQ(plain.position(), size);
        EXPECT_EQ(packed.bytes().mid(2, 2), QByteArray("\x78\xDA")) << size;

        MemoryStream expanded(packed.bytes().mid(2));
        EXPECT_EQ(DecompressStream(&expanded), size);
        EXPECT_EQ(expanded.position(), 0);
        EXPECT_EQ(expanded.bytes(), plain.bytes()) << size;
    }
}

TEST(StreamZLib, AbsentStreamsGiveMinusOne)
{
    MemoryStream s;
    EXPECT_EQ(CompressStream(&s, nullptr), -1);
    EXPECT_EQ(DecompressStream(nullptr), -1);
}

TEST(StreamZLib, DataThatDoesNotExpandFailsAndKeepsTheContent)
{
    MemoryStream plain(QByteArray(5000, 'a'));
    MemoryStream packed;
    CompressStream(&plain, &packed);
    const QByteArray good = packed.bytes();

    QByteArray flipped = good;
    // Offset 5 lies behind the two-byte header, so the header still reads well and the damage is
    // in the compressed data.
    flipped[5] = static_cast<char>(flipped[5] ^ 0x55);
    const QByteArray cases[] = {
        good.left(good.size() - 6), // cut inside the deflate data
        good.left(2),               // header only
        QByteArray("not zlib at all"),
        flipped,
    };
    for (const QByteArray& bad : cases) {
        MemoryStream s(bad);
        EXPECT_EQ(DecompressStream(&s), -1) << bad.toHex().left(40).constData();
        EXPECT_EQ(s.bytes(), bad);
    }
}

TEST(StreamZLib, CopyStreamRangeNeverReadsPastTheSource)
{
    MemoryStream source(QByteArray("0123456789"));
    source.setPosition(7);
    MemoryStream target;
    int pumps = 0;
    // From position 7 only 3 of the 10 bytes remain, so asking for 100 copies 3.
    EXPECT_EQ(CopyStreamRange(target, source, 100, [&] { ++pumps; }), 3);
    EXPECT_EQ(target.bytes(), QByteArray("789"));
    EXPECT_EQ(source.position(), 10);
    EXPECT_EQ(pumps, 2); // before and after the copy

    QByteArray fileBytes("abcdef");
    QBuffer device(&fileBytes);
    device.open(QIODevice::ReadOnly);
    device.seek(2);
    MemoryStream fromDevice;
    EXPECT_EQ(CopyStreamRange(fromDevice, device, 50), 4);
    EXPECT_EQ(fromDevice.bytes(), QByteArray("cdef"));
}

} // namespace
} // namespace lsn
