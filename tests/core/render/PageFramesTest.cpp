/*
 * Checks the frames made from a page against its voice clock. The schedule test feeds records one
 * by one and compares their due times in milliseconds; the others move PageFrames forward through
 * a short lesson and ask whether the picture changed, where, and whether it equals the page
 * rendered for the same second. The expected times follow from the delays in writeLesson, so
 * changing a record there shifts them.
 */
#include "core/render/PageFrames.h"

#include "InterpreterFixture.h"
#include "core/audio/VoiceFormat.h"
#include "core/render/PageRenderer.h"

namespace lsn::test {
namespace {

// Writes the body to a stream and reads it back, so the schedule gets a record in the form the
// reader delivers.
template <typename Body> EventRecord recordOf(qint16 second, const Body& body)
{
    MemoryStream stream;
    AppendRecord(stream, second, body);
    EventReader reader(stream);
    EventRecord record;
    reader.next(record);
    return record;
}

TEST(RecordScheduleTest, FollowsThePlayersVoiceClock)
{
    struct Case
    {
        const char* what;
        EventRecord record;
        qint64 due;
    };
    // Due 1200 plus a delay of 1000 would be 2200, past the end of second 1, so the expected time
    // is held at 2000.
    SecondMark silence;
    silence.delay = 1000;
    const Case cases[] = {
        {"made before the recording: before the page starts", recordOf(-1, pen(1, 1)), -1},
        {"no delay at second 0", recordOf(0, moveTo(5, 5)), 0},
        {"pen delays add up", recordOf(0, pen(6, 6, 3, 0, 0, 300)), 300},
        {"", recordOf(0, pen(7, 7, 3, 0, 0, 400)), 700},
        {"a pen point may run past its second", recordOf(0, pen(8, 8, 3, 0, 0, 500)), 1200},
        {"not before its own second", recordOf(1, moveTo(9, 9, 0)), 1200},
        {"other kinds stay inside their second", recordOf(1, silence), 2000},
        {"waits for its second to begin", recordOf(5, moveTo(1, 1, 100)), 5000},
        {"a second already passed: at once", recordOf(2, moveTo(2, 2, 900)), 5000},
        {"a kind without delay goes with the one before", recordOf(6, figure(1, 0, 0, 9, 9)), 5000},
        {"delays count on from the last due time", recordOf(5, pen(3, 3, 3, 0, 0, 50)), 5050},
    };
    // One schedule takes all the cases in order, each due time building on the last: 300, then 300
    // + 400 = 700, then 700 + 500 = 1200. Moving or removing a case changes those after it.
    RecordSchedule schedule(PlaybackProfile::timedPlayer(4));
    for (const Case& c : cases)
        EXPECT_EQ(schedule.dueMs(c.record), c.due) << c.what;
}

class PageFramesTest : public InterpreterTest
{
protected:
    // Strokes over four seconds, with records made before the recording, an
    // erasure and a picture placed in the middle.
    void writeLesson()
    {
        add(moveTo(10, 10), -1);
        add(pen(60, 10, 3, 16), -1);
        add(moveTo(10, 30), 0);
        // Eight points 120 ms apart fall due from 120 to 960, all within second 0.
        for (int i = 0; i < 8; ++i)
            add(pen(10 + 20 * i, 30 + 5 * i, 4, 12, 0, 120), 0);
        add(moveTo(20, 100, 200), 1);
        add(pen(180, 120, 6, 20, 0, 300), 1);
        add(imageOp(0, 7, 100, 60, 40, 30), 2);
        add(EraserPoint{30, 30, 0, 3}, 2);
        add(moveTo(5, 140, 500), 3);
        // The move before it waits for 3000, and 400 more makes 3400, the end of the drawing.
        add(pen(195, 5, 2, 4, 0, 400), 3);
        addResource(7, pngBytes(filledImage(8, 6, 0xFF2040C0)));
        // Five packets give 5000 ms of voice, which outlasts the drawing and so sets the length of
        // the page.
        page->AudioStream->assign(QByteArray(5 * AudioPacket::kBytes, '\0'));
    }
};

TEST_F(PageFramesTest, FramesAtWholeSecondsAreTheRenderedPage)
{
    writeLesson();
    PageFrames frames(page, PageFramesOptions{});
    ASSERT_EQ(frames.size(), QSize(kWidth, kHeight));
    // Time only moves forward, on one PageFrames object: -500, 0, 500, 1000 and so on to 4000.
    for (int second = 0; second <= 4; ++second) {
        // Frames in between, so that the picture is built up step by step.
        frames.advanceTo(second * 1000 - 500);
        frames.advanceTo(second * 1000);
        PageRenderOptions options;
        options.second = second;
        // Both images are brought to one format, since QImage counts images of different formats
        // as unequal.
        const QImage expected = renderPage(page, options).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(frames.frame().convertToFormat(QImage::Format_RGB32), expected)
            << "at second " << second;
    }
}

TEST_F(PageFramesTest, ComposesOnlyWhenSomethingChanged)
{
    writeLesson();
    PageFrames frames(page, PageFramesOptions{});
    EXPECT_EQ(frames.voiceMs(), 5000);
    EXPECT_EQ(frames.drawingEndMs(), 3400);
    EXPECT_EQ(frames.lengthMs(), 5000);

    EXPECT_TRUE(frames.advanceTo(0)); // the first frame always shows
    EXPECT_EQ(frames.changedArea(), QRect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(frames.advanceTo(130)); // the first pen segment
    // Points fall due at 120 and 240, so nothing happens between 130 and 200, while 300 takes in
    // the second one.
    EXPECT_FALSE(frames.advanceTo(200));
    EXPECT_TRUE(frames.advanceTo(300));
    EXPECT_FALSE(frames.changedArea().contains(QPoint(180, 120)));
    EXPECT_TRUE(frames.advanceTo(1000));
    EXPECT_FALSE(frames.advanceTo(1300)); // the move only places the pen
    // The move falls due at 960 + 200 = 1160 and draws nothing; the pen follows at 1160 + 300 =
    // 1460.
    EXPECT_TRUE(frames.advanceTo(1600));
    EXPECT_TRUE(frames.changedArea().contains(QPoint(180, 120)));
    EXPECT_TRUE(frames.advanceTo(10000));
    EXPECT_FALSE(frames.advanceTo(20000));
}

TEST(PageFramesNoPage, GivesNoFrames)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    // Width and height were never set, so the page has no area to show.
    PageFrames frames(page, PageFramesOptions{});
    EXPECT_TRUE(frames.size().isEmpty());
    EXPECT_FALSE(frames.advanceTo(1000));
    EXPECT_EQ(frames.lengthMs(), 0);
}

} // namespace
} // namespace lsn::test
