#include "PlaybackFixture.h"
#include "core/raster/Layer.h"

#include <cmath>

namespace lsn::test {
namespace {

// The clock time at which the voice, played at `speed`, reaches `voiceMs`
// (the virtual clock moves in whole milliseconds).
qint64 clockAt(qint64 voiceMs, double speed)
{
    return static_cast<qint64>(std::ceil(double(voiceMs) / speed - 1e-9));
}

bool inkAt(TDrawThread& thread, int x, int y)
{
    return qAlpha(thread.interpreter().layers().ink->image().pixel(x, y)) != 0;
}

class PlaybackSpeedTest : public PlaybackTest
{
protected:
    void setSpeed(double speed)
    {
        thread->setSpeed(speed);
        output.setSpeed(speed);
    }

    std::vector<qint64> reportsSince(size_t before, qint64 begun) const
    {
        std::vector<qint64> times;
        for (size_t i = before; i < host.reports().size(); ++i)
            times.push_back(host.reports()[i].at - begun);
        return times;
    }
};

constexpr double kSpeeds[] = {0.5, 1.5, 2.0};

// With the voice stretched, a record stamped at second S (and its delay
// within the second) is drawn when the voice as heard reaches it, and the
// window's seconds stay the page's seconds.
TEST_F(PlaybackSpeedTest, RecordsFollowTheStretchedVoice)
{
    for (qint16 second = 0; second < 4; ++second)
        addSecondMark(second, 1000);
    add(pen(20, 20), 4);
    add(pen(30, 30, 30), 4);
    addSecondMark(4, 1000);
    add(pen(40, 40), 5);
    giveVoice(8);
    std::vector<std::pair<qint64, int>> seconds; // clock time, the window's second then
    clock->onTimer = [&](qint64 at) { seconds.emplace_back(at, thread->audioSecond()); };
    for (size_t run = 0; run < std::size(kSpeeds); ++run) {
        const double speed = kSpeeds[run];
        SCOPED_TRACE(speed);
        setSpeed(speed);
        seconds.clear();
        const qint64 begun = clock->nowMs();
        const size_t before = host.reports().size();
        playToEnd();

        std::vector<qint64> expected;
        for (const qint64 voiceMs : {4000, 4030, 5000})
            expected.push_back(clockAt(voiceMs, speed));
        EXPECT_EQ(reportsSince(before, begun), expected);
        // The window's clock while the voice plays shows the voice's seconds.
        ASSERT_GE(seconds.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto [at, second] = seconds[i];
            EXPECT_EQ(second, int(double(at - begun) * speed / 1000)) << "at " << at;
        }
        EXPECT_EQ(host.ended, int(run) + 1);
    }
}

// Without voice, and after the voice ended, the recorded delays are divided
// by the speed; a speed changed while the page runs on applies from then.
TEST_F(PlaybackSpeedTest, DelaysWithoutVoiceAreDividedByTheSpeed)
{
    struct Case
    {
        const char* name;
        int voiceSeconds;
        double speed;
        qint64 changeToDoubleAt; // clock ms, -1 for none
        std::vector<qint64> reports;
    };
    const Case cases[] = {
        {"no voice at 2x", 0, 2.0, -1, {0, 500, 1000, 1750}},
        {"no voice at 0.5x", 0, 0.5, -1, {0, 2000, 4000, 7000}},
        // Heard to its end at 1000 (page 2000), then the clock runs on at 2x.
        {"voice shorter than the page at 2x", 2, 2.0, -1, {0, 500, 1000, 1750}},
        // At 1x to the voice's end (2000) and on; from 2500 (page 2500) at 2x:
        // page 3500 is 500 ms later.
        {"speed changed after the voice", 2, 1.0, 2500, {0, 1000, 2000, 3000}},
    };
    add(pen(10, 10), 0);
    addSecondMark(0, 1000);
    add(pen(20, 20), 1);
    addSecondMark(1, 1000);
    add(pen(30, 30), 2);
    addSecondMark(2, 1000);
    add(pen(40, 40, 500), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.voiceSeconds > 0)
            giveVoice(c.voiceSeconds);
        else
            page->AudioStream->assign(QByteArray());
        setSpeed(c.speed);
        const qint64 begun = clock->nowMs();
        clock->onTimer = [&](qint64 at) {
            if (c.changeToDoubleAt >= 0 && at - begun == c.changeToDoubleAt)
                setSpeed(2.0);
        };
        const size_t before = host.reports().size();
        playToEnd();
        EXPECT_EQ(reportsSince(before, begun), c.reports);
        EXPECT_EQ(thread->audioOk(), c.voiceSeconds > 0);
    }
}

// At 1.5x a seek starts the stretched voice at the seek second and leaves
// the rest to it; a pause stops the drawing at once; playing on from the
// paused second keeps the pace, and the page ends.
TEST_F(PlaybackSpeedTest, SeekPauseAndEndAtOneAndAHalf)
{
    giveVoice(12);
    add(moveTo(10, 10, 100), 0);
    add(pen(20, 20, 100), 3);
    add(pen(40, 40, 100), 7);
    add(pen(60, 60, 300), 9);
    add(pen(70, 70, 100), 11);
    setSpeed(1.5);
    pauseAt = 2000; // from second 5, 3 s of voice heard: second 8
    playToEnd(5);

    ASSERT_EQ(output.starts().size(), 1u);
    EXPECT_EQ(output.starts()[0].voice, voiceFrom(5));
    // The record waited for when the pause came is drawn at once.
    EXPECT_EQ(reportTimes(), (std::vector<qint64>{clockAt(2000, 1.5), 2000}));
    EXPECT_FALSE(thread->isRunning());
    EXPECT_EQ(host.ended, 0);
    EXPECT_EQ(thread->audioSecond(), 8);

    pauseAt = -1;
    const qint64 resumed = clock->nowMs();
    playToEnd(8);
    EXPECT_EQ(output.starts().back().voice, voiceFrom(8));
    std::vector<qint64> expected{clockAt(2000, 1.5), 2000};
    for (const qint64 voiceMs : {1000, 3000})
        expected.push_back(resumed + clockAt(voiceMs, 1.5));
    EXPECT_EQ(reportTimes(), expected);
    EXPECT_TRUE(inkAt(*thread, 70, 70));
    EXPECT_EQ(host.ended, 1);
}

} // namespace
} // namespace lsn::test
