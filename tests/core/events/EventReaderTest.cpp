/*
 * Feeds small byte streams, whole and damaged, to the event reader, writer and summary. A record
 * is a four-byte header with the kind in its first byte and a signed 16-bit time in its last two,
 * then a body whose length follows from the kind, so one wrong length throws off whatever comes
 * after it. readAll drains a reader until next() gives false, after which the stop reason, offset
 * and kind are checked. Most input is built by rawRecord through AppendRecord, so the reader tests
 * lean on the writer as well.
 */
#include "core/events/EventReader.h"

#include "core/events/EventSummary.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"

#include <gtest/gtest.h>
#include <vector>

namespace lsn {
namespace {

// What the tests compare of a record, leaving out the body. The offset is where the record's
// header starts, counted from the start of the stream.
struct Seen
{
    int kind;
    int time;
    qint64 offset;
    bool complete;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Lets the test library print records when a comparison fails; it must stay in the namespace of
// Seen to be found.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "{kind " << s.kind << ", time " << s.time << ", at " << s.offset
              << (s.complete ? "" : ", cut") << "}";
}

// A cut record is in the result too, since next() hands it out with complete set to false. The
// finished reader is copied to readerOut, replacing the empty one the caller passed in.
std::vector<Seen> readAll(const QByteArray& bytes, EventReader* readerOut = nullptr)
{
    EventReader reader(bytes.constData(), bytes.size());
    std::vector<Seen> seen;
    EventRecord record;
    while (reader.next(record))
        seen.push_back({record.kind, record.time, record.offset, record.complete});
    if (readerOut)
        *readerOut = reader;
    return seen;
}

// A raw record whose body bytes are all `fill`.
QByteArray rawRecord(quint8 kind, qint16 time, char fill)
{
    MemoryStream stream;
    // The body length comes from BodySize, so the kind must be a known one.
    EXPECT_TRUE(AppendRecord(stream, kind, time, QByteArray(BodySize(kind), fill)));
    return stream.bytes();
}

TEST(EventReader, ReadOnlyKindsAreConsumedInStep)
{
    // Body bytes of 07 would read as an unknown kind if any body were
    // skipped short or long.
    QByteArray stream;
    // The time is one less than the kind, so kind 0 carries -1 and shows that times are read as
    // signed.
    for (int kind : {0, 4, 9, 11, 19, 2, 8})
        stream += rawRecord(static_cast<quint8>(kind), static_cast<qint16>(kind - 1), '\x07');

    EventReader reader(nullptr, 0);
    const std::vector<Seen> seen = readAll(stream, &reader);
    // Each offset is the last one plus 4 plus the body size: kind 0 takes 4 + 10, so kind 4 starts
    // at 14; it takes 14 as well, so kind 9 starts at 28.
    const std::vector<Seen> expected = {{0, -1, 0, true},   {4, 3, 14, true},   {9, 8, 28, true},
                                        {11, 10, 52, true}, {19, 18, 76, true}, {2, 1, 92, true},
                                        {8, 7, 102, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(reader.stopReason(), ReadStop::End);
    EXPECT_EQ(reader.stopOffset(), stream.size());
}

TEST(EventReader, StopsWhereTheStreamCannotBeReadOn)
{
    const QByteArray pen = rawRecord(0, 5, '\x01');
    // A cut record is handed out once and the stop offset is where it starts, 14, not where the
    // bytes run out. An unknown kind is not handed out and ends the reading even though a good pen
    // record follows, because without its length the next start cannot be found.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::vector<Seen> records;
        ReadStop stop;
        qint64 stopOffset;
        // 0 stands both for a clean end and for a cut record of kind 0, so the stop reason has to
        // be looked at first.
        int stopKind;
    } cases[] = {
        {"empty stream", {}, {}, ReadStop::End, 0, 0},
        {"body cut short",
         pen + pen.left(7),
         {{0, 5, 0, true}, {0, 5, 14, false}},
         ReadStop::ShortRecord,
         14,
         0},
        {"header cut short",
         pen + QByteArray("\x02\x00", 2),
         {{0, 5, 0, true}, {2, 0, 14, false}},
         ReadStop::ShortRecord,
         14,
         2},
        {"unknown kind",
         pen + QByteArray("\x07\x00\x05\x00", 4) + pen,
         {{0, 5, 0, true}},
         ReadStop::UnknownKind,
         14,
         7},
        {"kind above the table", QByteArray(1, '\xFF') + pen, {}, ReadStop::UnknownKind, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventReader reader(nullptr, 0);
        EXPECT_EQ(readAll(c.bytes, &reader), c.records);
        EXPECT_EQ(reader.stopReason(), c.stop);
        EXPECT_EQ(reader.stopOffset(), c.stopOffset);
        EXPECT_EQ(reader.stopKind(), c.stopKind);
    }
}

TEST(EventReader, CutRecordKeepsWhatWasThereAndZeroesTheRest)
{
    // The header is whole, with time -1, but only 5 of 10 body bytes are there. The last one, 63
    // hex, is the low byte of the third field; the zero fill gives its high byte, so the field
    // reads as 99.
    const QByteArray bytes = QByteArray::fromHex("0000ffff"
                                                 "0a00140063");
    EventReader reader(bytes.constData(), bytes.size());
    EventRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_FALSE(record.complete);
    EXPECT_EQ(record.body.toHex(), QByteArray("0a001400630000000000"));
    EXPECT_EQ(record.as<PenPoint>(), (PenPoint{10, 20, 99, 0, 0, 0}));
    EXPECT_FALSE(reader.next(record));
}

TEST(EventWriter, AppendsWholeRecordsAtTheEndOnly)
{
    // The stream already holds one record of kind 10. Its position is set to 0 so that a writer
    // working at the position would overwrite that record.
    MemoryStream stream(QByteArray::fromHex("0a00ffff0100"));
    stream.setPosition(0);
    // The kind is passed beside the body because one layout can serve several kinds. After the
    // three single bytes comes a zero filler, as in a line.
    EXPECT_TRUE(
        AppendRecord(stream, -1, RectFigure{1, 2, 3, 4, 5, 6, 7, 8}, EventKind::RectFigure));
    EXPECT_EQ(stream.bytes().toHex(), QByteArray("0a00ffff0100"
                                                 "0500ffff"
                                                 "0102030004000500060007000800"));
    EXPECT_EQ(stream.position(), stream.size());

    const QByteArray before = stream.bytes();
    // Three refusals: a 10-byte body for a kind that needs 14, a kind without a size, and a body
    // one byte short. The stream must stay as it was, for a wrong length would spoil the reading
    // of later records.
    EXPECT_FALSE(AppendRecord(stream, 0, PenPoint{}, EventKind::LineFigure));
    EXPECT_FALSE(AppendRecord(stream, 7, 0, QByteArray(10, '\0')));
    EXPECT_FALSE(AppendRecord(stream, 0, 0, QByteArray(9, '\0')));
    EXPECT_EQ(stream.bytes(), before);
}

TEST(EventSummary, CountsKindsAndReportsTheFirstFault)
{
    auto stream = [](std::initializer_list<QByteArray> parts) {
        QByteArray bytes;
        for (const QByteArray& part : parts)
            bytes += part;
        return bytes;
    };
    const QByteArray pen = rawRecord(0, 1, '\x01');
    const QByteArray line = rawRecord(3, 1, '\x02');
    QByteArray badPen = pen;
    // 4 skips the header and 7 is the colour byte of a pen body. 40 is the first index above the
    // palette. In a figure the colour is body byte 10.
    badPen[4 + 7] = 40;
    QByteArray badFigure = rawRecord(21, 2, '\0');
    badFigure[4 + 10] = '\xFF';
    QByteArray badText = rawRecord(17, 2, '\0');
    badText[4 + 7] = '\xFF'; // not a palette byte in a text block

    // A bad colour does not stop the count: the pen after badPen is counted too. Its offset is 18
    // because the line before it takes 4 + 14 bytes. A later unknown kind does not replace the
    // first fault. A cut record counts, an unknown one does not.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::map<int, int> counts;
        QString fault;
        qint64 faultOffset;
    } cases[] = {
        {"clean", stream({pen, line, pen, badText}), {{0, 2}, {3, 1}, {17, 1}}, {}, 0},
        {"palette index 40 in a pen point",
         stream({line, badPen, pen}),
         {{0, 2}, {3, 1}},
         "palette index 40 above 39 in event kind 0 at byte 18",
         18},
        {"palette index 255 in a figure, then an unknown kind",
         stream({badFigure, "\x0d"}),
         {{21, 1}},
         "palette index 255 above 39 in event kind 21 at byte 0",
         0},
        {"unknown kind",
         stream({pen, pen, QByteArray(4, '\x07')}),
         {{0, 2}},
         "unknown event kind 7 at byte 28",
         28},
        {"cut short",
         stream({pen, line.left(10)}),
         {{0, 1}, {3, 1}},
         "event kind 3 at byte 14 is cut short: 10 of 18 bytes",
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventStreamSummary summary = SummarizeEvents(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(summary.countsByKind, c.counts);
        // This is the size of the input, not of the part read: 32 bytes when an unknown kind stops
        // the reading at 28.
        EXPECT_EQ(summary.totalBytes, c.bytes.size());
        ASSERT_EQ(summary.fault.has_value(), !c.fault.isEmpty());
        if (summary.fault) {
            EXPECT_EQ(summary.fault->message, c.fault);
            EXPECT_EQ(summary.fault->offset, c.faultOffset);
        }
    }
}

} // namespace
} // namespace lsn
