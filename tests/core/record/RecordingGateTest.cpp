/*
 * Checks which records a canvas lets through when it is recording, stopped or forced. Zero-filled
 * records of the size their kind requires are handed to passesGate together with the three flags
 * for recording, forced and voice present. One test walks a table of kinds, the other opens the
 * gate fully and shows that malformed records are still refused.
 */
#include "core/record/RecordingGate.h"

#include "core/events/EventKinds.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace lsn {
namespace {

QByteArray recordOf(quint8 kind, quint8 areaOp = 0)
{
    // The clamp keeps a negative body size from cutting into the header.
    QByteArray bytes(kEventHeaderSize + std::max(BodySize(kind), 0), '\0');
    bytes[0] = char(kind);
    if (kind == 12)
        bytes[kEventHeaderSize + 10] = char(areaOp);
    return bytes;
}

// What a stopped canvas keeps, kind by kind, before and after the page has voice.
TEST(RecordingGate, StoppedCanvasKeepsDrawingBeforeVoiceAndPlacementAfter)
{
    struct Case
    {
        quint8 kind;
        quint8 areaOp;
        bool keptWithoutSound;
        bool keptWithSound;
    } cases[] = {
        {0, 0, true, false},   {1, 0, true, false},   {2, 0, false, false},  {3, 0, true, false},
        {4, 0, true, false},   {5, 0, true, false},   {6, 0, true, false},   {8, 0, false, false},
        {10, 0, false, false}, {12, 1, true, false},  {12, 2, false, false}, {12, 0, false, false},
        {14, 0, false, true},  {16, 0, false, false}, {17, 0, true, false},  {18, 0, true, false},
        {20, 0, true, false},  {21, 0, true, false},  {23, 0, false, false},
    };
    for (const Case& c : cases) {
        const QByteArray record = recordOf(c.kind, c.areaOp);
        EXPECT_EQ(passesGate(record, false, false, false), c.keptWithoutSound)
            << int(c.kind) << " op " << int(c.areaOp);
        EXPECT_EQ(passesGate(record, false, false, true), c.keptWithSound)
            << int(c.kind) << " op " << int(c.areaOp);
        EXPECT_TRUE(passesGate(record, true, false, true)) << "recording keeps " << int(c.kind);
        EXPECT_TRUE(passesGate(record, false, true, true)) << "forced keeps " << int(c.kind);
    }
}

TEST(RecordingGate, OnlyWholeRecordsOfKnownKindsPass)
{
    // The record lacks its last byte, so its kind is known but its length is wrong.
    QByteArray cut = recordOf(0);
    cut.chop(1);
    QByteArray unknown = recordOf(0);
    unknown[0] = char(7);
    // Recording and forced are both set, so a refusal can come only from the record itself. The
    // third sample is a lone kind byte, shorter than a header.
    for (const QByteArray& bad : {cut, unknown, QByteArray("\0", 1)})
        EXPECT_FALSE(passesGate(bad, true, true, false));
}

} // namespace
} // namespace lsn
