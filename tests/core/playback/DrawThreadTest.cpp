#include "PlaybackFixture.h"
#include "core/raster/Layer.h"

namespace lsn::test {
namespace {

using Lines = std::vector<QString>;

bool inkAt(const TDrawThread& thread, int x, int y)
{
    const Layer* ink = const_cast<TDrawThread&>(thread).interpreter().layers().ink;
    return qAlpha(ink->image().pixel(x, y)) != 0;
}

// Seeking to second 5 over records of seconds 0, 0, 3, 7, 7, 9: everything
// up to the first 7 and the second 7 are drawn at once, the voice starts at
// second 5, is given 500 ms since the drawing is ahead of it, and the 9
// waits its own delay.
TEST_F(PlaybackTest, SeekDrawsUpToTheSecondAtOnceAndLetsTheVoiceCatchUp)
{
    giveVoice(12);
    add(moveTo(10, 10, 100), 0);
    add(pen(20, 20, 100), 0);
    add(pen(30, 30, 100), 3);
    add(pen(40, 40, 100), 7);
    add(pen(50, 50, 100), 7);
    add(pen(60, 60, 300), 9);
    playToEnd(5);

    ASSERT_EQ(output.starts().size(), 1u);
    EXPECT_EQ(output.starts()[0].at, 0);
    EXPECT_EQ(output.starts()[0].voice, voiceFrom(5));
    // Fast pen points report nothing; the last one waited 500 + 300 ms.
    ASSERT_EQ(host.reports().size(), 1u);
    EXPECT_EQ(host.reports()[0].point, QPoint(60, 60));
    EXPECT_EQ(host.reports()[0].at, 800);
    EXPECT_TRUE(inkAt(*thread, 45, 45));
    EXPECT_EQ(host.ended, 1);
}

// The voice only pulls the drawing forward: records of a second it passed
// are drawn at once, a wait ends when the voice passes its record's second,
// except a pen point's, which keeps the hand's rhythm.
TEST_F(PlaybackTest, VoicePullsTheDrawingForwardButPenPointsKeepTheirRhythm)
{
    giveVoice(10);
    add(moveTo(5, 5), 0);
    addSecondMark(2, 5000);       // cut short at 3000, when the voice reaches 3
    add(pen(20, 20, 400), 2);     // behind the voice: at once, without a report
    add(pen(30, 30, 1500), 3);    // waits in full although the voice passes 3
    add(moveTo(40, 40, 2000), 4); // cut short at 5000
    add(pen(50, 50, 100), 9);
    playToEnd();

    EXPECT_EQ(reportTimes(), (std::vector<qint64>{4500, 5100}));
    EXPECT_TRUE(inkAt(*thread, 20, 20));
    EXPECT_TRUE(thread->audioOk());
}

// Pausing during a long second mark ends the wait at once: the mark is
// consumed, nothing after it is drawn, and the page does not end.
TEST_F(PlaybackTest, PauseDuringASecondMarkStopsAtOnce)
{
    giveVoice(10);
    add(moveTo(5, 5), 0);
    add(pen(20, 20, 100), 0);
    addSecondMark(0, 5000);
    add(pen(80, 80), 1);
    pauseAt = 1000;
    playToEnd();

    EXPECT_EQ(clock->nowMs(), 1000);
    EXPECT_EQ(reportTimes(), std::vector<qint64>{100});
    EXPECT_EQ(thread->interpreter().nextSecond(), std::optional<qint16>(1));
    EXPECT_FALSE(inkAt(*thread, 80, 80));
    EXPECT_FALSE(thread->isRunning());
    EXPECT_EQ(host.ended, 0);

    // The window's stop then silences the voice and goes back to the start.
    thread->stop();
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(thread->audioOk());
    EXPECT_EQ(thread->interpreter().position(), 0);
}

// A lesson pause closes the voice, shows its text and restarts the voice at
// exactly its own second, whatever the voice had reached.
TEST_F(PlaybackTest, LessonPauseRestartsTheVoiceAtItsSecond)
{
    giveVoice(20);
    add(moveTo(5, 5), 0);
    addSecondMark(3, 3000);
    add(LessonPause{QStringLiteral("  请看黑板  ")}, 12);
    add(pen(30, 30, 100), 12);
    playToEnd();

    EXPECT_EQ(journal.lines(),
              (Lines{"voice from 0", "stopped", "pause 请看黑板", "voice from 12", "resumed"}));
    ASSERT_EQ(output.starts().size(), 2u);
    EXPECT_EQ(output.starts()[1].voice, voiceFrom(12));
    EXPECT_TRUE(host.resumedOnWindowThread);
    // The voice runs on from 12: the pen point after the pause is not behind it.
    EXPECT_EQ(reportTimes(), std::vector<qint64>{3100});
    EXPECT_EQ(ticks.back(), 13);
    EXPECT_EQ(host.ended, 1);
}

// Resuming is a seek, so a lesson pause before the seek second has been
// seen and is not shown again; one at the seek second is.
TEST_F(PlaybackTest, SeekShowsOnlyTheLessonPausesNotYetPassed)
{
    struct Case
    {
        int startSecond;
        Lines journal;
    };
    const Case cases[] = {
        {5, {"voice from 5"}},
        {2, {"voice from 2", "stopped", "pause 继续", "voice from 2", "resumed"}},
    };
    giveVoice(10);
    add(moveTo(5, 5), 0);
    add(LessonPause{QStringLiteral("继续")}, 2);
    add(pen(20, 20), 4);
    add(pen(30, 30), 6);
    add(pen(40, 40), 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startSecond);
        output.close();
        journal.clear();
        playToEnd(c.startSecond);
        EXPECT_EQ(journal.lines(), c.journal);
    }
}

// The thread draws the way its owner says: dubbing passes over lesson pauses
// that the timed player stops at.
TEST(DrawThreadProfile, DubbingPassesOverLessonPauses)
{
    for (const bool dubbing : {false, true}) {
        SCOPED_TRACE(dubbing);
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(100);
        page->Entry.setHeight(100);
        AppendRecord(*page->EventStream, 0, moveTo(5, 5));
        AppendRecord(*page->EventStream, 0, LessonPause{QStringLiteral("停")});
        AppendRecord(*page->EventStream, 0, pen(20, 20, 10));
        Journal journal;
        auto* clock = new VirtualClock;
        RecordingOutput output(*clock, journal, QByteArray());
        output.nowOfClock = [clock] { return clock->nowMs(); };
        RecordingHost host(*clock, journal);
        PageSurface surface;
        TDrawThread thread(surface, output, host, std::unique_ptr<PlaybackClock>(clock),
                           dubbing
                               ? PlaybackProfileFor([](int) { return PlaybackProfile::dubbing(); })
                               : PlaybackProfileFor());
        PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
        setup.withObjects = false;
        thread.startPage(page, setup, 0);
        while (host.ended == 0)
            QCoreApplication::processEvents();
        EXPECT_EQ(journal.lines(), (dubbing ? Lines{} : Lines{"pause 停", "resumed"}));
    }
}

// Records made before the recording (-1) are drawn together, at once and
// hidden, and the voice starts before any of the recording's waits.
TEST_F(PlaybackTest, RecordsBeforeTheRecordingDoNotWait)
{
    giveVoice(5);
    add(moveTo(20, 20, 1000), -1);
    add(pen(40, 20, 1000), -1);
    add(pen(60, 20, 1000), -1);
    add(pen(80, 80, 200), 0);
    playToEnd();

    ASSERT_EQ(output.starts().size(), 1u);
    EXPECT_EQ(output.starts()[0].at, 0);
    EXPECT_EQ(reportTimes(), std::vector<qint64>{200});
    EXPECT_TRUE(inkAt(*thread, 50, 20));
    EXPECT_TRUE(thread->interpreter().layers().ink->isVisible());
}

// Without voice the page keeps its recorded pace, and the progress the
// window shows follows the records' seconds.
TEST_F(PlaybackTest, PageWithoutVoicePlaysByItsDelays)
{
    add(pen(10, 10), 0);
    addSecondMark(0, 1000);
    add(pen(20, 20), 1);
    addSecondMark(1, 1000);
    add(pen(30, 30), 2);
    playToEnd();

    EXPECT_FALSE(thread->audioOk());
    EXPECT_TRUE(output.starts().empty());
    EXPECT_EQ(reportTimes(), (std::vector<qint64>{1000, 2000}));
    // Ticks at 500 ms steps, the last two during the page's last second.
    EXPECT_EQ(ticks, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(host.ended, 1);
}

TEST_F(PlaybackTest, EmptyEventStreamEndsThePageWithoutVoice)
{
    giveVoice(5);
    playToEnd();
    EXPECT_TRUE(output.starts().empty());
    EXPECT_FALSE(thread->audioOk());
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(clock->nowMs(), 1000);
}

// The window moves to the next page only when nothing on the page still
// plays and it did not pause or seek while the last second showed.
TEST_F(PlaybackTest, PageEndIsReportedOnlyWhenThePageIsDone)
{
    struct Case
    {
        bool objectsStillPlaying;
        qint64 pauseAt;
        int ended;
    };
    add(pen(10, 10), 0);
    for (const Case& c : {Case{false, -1, 1}, Case{true, -1, 0}, Case{false, 500, 0}}) {
        SCOPED_TRACE(testing::Message() << c.objectsStillPlaying << " " << c.pauseAt);
        host.ended = 0;
        host.objectsStillPlaying = c.objectsStillPlaying;
        pauseAt = clock->nowMs() + c.pauseAt;
        playToEnd();
        EXPECT_EQ(host.ended, c.ended);
        EXPECT_FALSE(thread->isRunning());
    }
}

// What is queued to the output, and whether the page counts as voiced.
TEST_F(PlaybackTest, VoiceIsQueuedInWholePacketsFromTheStartSecond)
{
    struct Case
    {
        const char* name;
        int seconds;
        int tailBytes;
        int startSecond;
        int failWith;
        int queuedFrom; // -1: nothing queued
        bool audioOk;
    };
    const Case cases[] = {
        {"whole voice", 5, 0, 0, 0, 0, true},
        {"a cut last second is left out", 2, 800, 0, 0, 0, true},
        {"from the start second", 2, 800, 1, 0, 1, true},
        {"start beyond the voice", 3, 0, 5, 0, -1, false},
        {"no voice", 0, 0, 0, 0, -1, false},
        {"the output does not open", 5, 0, 0, 2, 0, false},
    };
    add(pen(10, 10), 0);
    add(pen(20, 20), 3);
    add(pen(30, 30), 6);
    add(pen(40, 40), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giveVoice(c.seconds, c.tailBytes);
        output.failWith = c.failWith;
        const size_t before = output.starts().size();
        playToEnd(c.startSecond);
        const auto starts = output.starts();
        if (c.queuedFrom < 0) {
            EXPECT_EQ(starts.size(), before);
        } else {
            ASSERT_EQ(starts.size(), before + 1);
            EXPECT_EQ(starts.back().voice, voiceFrom(c.queuedFrom));
            EXPECT_EQ(starts.back().voice.size() % AudioPacket::kBytes, 0);
        }
        EXPECT_EQ(thread->audioOk(), c.audioOk);
        // Without voice the window's progress is the last record's second.
        if (!c.audioOk) {
            EXPECT_EQ(thread->audioSecond(), 9);
        }
    }
}

// Closing the window while the thread waits, or while it waits for the
// window's own thread to restart the voice, ends it cleanly.
TEST(DrawThreadLifetime, EndsWhileWaitingOrWaitingForTheWindow)
{
    for (const bool inLessonPause : {false, true}) {
        SCOPED_TRACE(inLessonPause);
        const QByteArray voice = noiseBytes(5 * AudioPacket::kBytes);
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(100);
        page->Entry.setHeight(100);
        page->AudioStream->assign(voice);
        AppendRecord(*page->EventStream, 0, moveTo(5, 5));
        AppendRecord(*page->EventStream, 0, SecondMark{60000});
        if (inLessonPause)
            AppendRecord(*page->EventStream, 0, LessonPause{QStringLiteral("停")});
        Journal journal;
        VirtualClock outputClock;
        RecordingOutput output(outputClock, journal, voice);
        output.nowOfClock = [&] { return outputClock.nowMs(); };
        RecordingHost host(outputClock, journal);
        PageSurface surface;
        // Real time for the long wait; virtual time to get past it to the
        // lesson pause at once.
        auto* virtualClock = inLessonPause ? new VirtualClock : nullptr;
        auto thread = std::make_unique<TDrawThread>(
            surface, output, host,
            virtualClock ? std::unique_ptr<PlaybackClock>(virtualClock) : systemPlaybackClock());
        PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
        setup.withObjects = false;
        thread->startPage(page, setup, 0);
        // Past the mark, the thread asks this thread, which does not answer
        // yet, to stop the voice for the pause.
        while (virtualClock && virtualClock->nowMs() < 60000)
            std::this_thread::yield();
        thread.reset();
        QCoreApplication::processEvents(); // the abandoned request must not run
        EXPECT_EQ(host.ended, 0);
        EXPECT_EQ(journal.lines(), Lines{"voice from 0"});
    }
}

} // namespace
} // namespace lsn::test
