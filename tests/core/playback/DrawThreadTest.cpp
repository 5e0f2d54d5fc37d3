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

// Records as the recorder writes them: a second mark ends every second
// without drawing, a stroke follows the mark that ends the second before
// it. Through an output whose listener hears L ms after the voice was
// consumed, every record shows when its moment is heard: the first mark's
// delay is kept, and nothing of second k shows before second k is heard.
TEST_F(PlaybackTest, RecordsShowWhenTheirMomentIsHeard)
{
    struct Page
    {
        const char* name;
        std::function<void()> write;
        std::vector<qint64> heardAt; // voice milliseconds of the reports
    };
    const Page pages[] = {
        {"starting with a second mark",
         [&] {
             for (qint16 second = 0; second < 4; ++second)
                 addSecondMark(second, 1000);
             add(pen(10, 10), 4);
             add(pen(20, 20, 30), 4);
             add(pen(30, 30, 30), 4);
             addSecondMark(4, 940);
             addSecondMark(5, 1000);
             add(pen(40, 40), 6);
             add(pen(50, 50, 30), 6);
         },
         {4000, 4030, 4060, 6000, 6030}},
        {"starting with a stroke",
         [&] {
             add(pen(10, 10), 0);
             add(pen(20, 20, 40), 0);
             add(pen(30, 30, 40), 0);
             addSecondMark(0, 920);
             add(pen(40, 40, 500), 1);
             add(pen(50, 50, 40), 1);
         },
         {0, 40, 80, 1500, 1540}},
    };
    for (const Page& p : pages) {
        for (const int latency : {0, 100, 300}) {
            SCOPED_TRACE(testing::Message() << p.name << ", latency " << latency);
            page->EventStream->assign(QByteArray());
            p.write();
            giveVoice(8);
            output.latencyMs = latency;
            const qint64 begun = clock->nowMs();
            const size_t before = host.reports().size();
            playToEnd();

            std::vector<qint64> heardAt;
            for (size_t i = before; i < host.reports().size(); ++i)
                heardAt.push_back(host.reports()[i].at - begun - latency);
            EXPECT_EQ(heardAt, p.heardAt);
            EXPECT_TRUE(inkAt(*thread, 45, 45));
        }
    }
}

// Seeking to second 5 over records of seconds 0, 0, 3, 7, 7, 9: the records
// before second 5 are drawn at once and the voice starts at 5; what comes
// after is the voice's to show, each record once its second is heard.
TEST_F(PlaybackTest, SeekDrawsWhatCameBeforeAndLeavesTheRestToTheVoice)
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
    EXPECT_EQ(reportTimes(), (std::vector<qint64>{2000, 2100, 4000}));
    EXPECT_TRUE(inkAt(*thread, 45, 45));
    EXPECT_EQ(host.ended, 1);
}

// A drawing behind the voice catches up: records of a second the voice has
// passed are drawn at once, and a wait ends with its record's second (a
// second mark longer than its second, say), except a pen point's, which
// keeps the hand's rhythm. The voice never lets a record show early.
TEST_F(PlaybackTest, DrawingBehindTheVoiceCatchesUp)
{
    for (const int latency : {0, 300}) {
        SCOPED_TRACE(latency);
        page->EventStream->assign(QByteArray());
        giveVoice(10);
        add(moveTo(5, 5), 0);
        addSecondMark(2, 5000);       // cut short at 3000, when second 2 has been heard
        add(pen(20, 20, 400), 2);     // behind the voice: at once, without a report
        add(pen(30, 30, 1500), 3);    // its full delay after the mark
        add(moveTo(40, 40, 2000), 4); // at most to the end of its second, 5000,
        add(pen(45, 45), 4);          // so this one is behind: at once
        add(pen(50, 50, 100), 9);     // not before second 9 is heard
        output.latencyMs = latency;
        const qint64 begun = clock->nowMs();
        const size_t before = host.reports().size();
        playToEnd();

        std::vector<qint64> heardAt;
        for (size_t i = before; i < host.reports().size(); ++i)
            heardAt.push_back(host.reports()[i].at - begun - latency);
        EXPECT_EQ(heardAt, (std::vector<qint64>{4500, 9000}));
        EXPECT_TRUE(inkAt(*thread, 20, 20));
        EXPECT_TRUE(inkAt(*thread, 45, 45));
        EXPECT_TRUE(thread->audioOk());
    }
}

// Records beyond the voice, or after the device stopped playing, go on by
// their delays from where the voice was last heard: the page still ends.
TEST_F(PlaybackTest, RecordsBeyondTheVoiceKeepTheirDelays)
{
    struct Case
    {
        const char* name;
        int voiceSeconds;
        qint64 silentFromMs;
        std::vector<qint64> reports;
    };
    const Case cases[] = {
        // Heard to its end at 2000, then the clock runs on.
        {"voice shorter than the page", 2, -1, {0, 1000, 2000, 3500}},
        // Stuck at 1500: five seconds without progress hand over at 6500.
        {"device stops", 10, 1500, {0, 1000, 7000, 8500}},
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
        giveVoice(c.voiceSeconds);
        output.silentFromMs = c.silentFromMs;
        const qint64 begun = clock->nowMs();
        const size_t before = host.reports().size();
        playToEnd();

        std::vector<qint64> reports;
        for (size_t i = before; i < host.reports().size(); ++i)
            reports.push_back(host.reports()[i].at - begun);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(host.ended, int(&c - cases) + 1);
    }
}

// Pausing during a long second mark ends the wait at once: the mark is
// consumed, nothing after it is drawn, and the page does not end.
TEST_F(PlaybackTest, PauseDuringASecondMarkStopsAtOnce)
{
    giveVoice(10);
    add(moveTo(5, 5), 0);
    add(pen(20, 20, 100), 0);
    addSecondMark(3, 5000);
    add(pen(80, 80), 4);
    pauseAt = 1000;
    playToEnd();

    EXPECT_EQ(clock->nowMs(), 1000);
    EXPECT_EQ(reportTimes(), std::vector<qint64>{100});
    EXPECT_EQ(thread->interpreter().nextSecond(), std::optional<qint16>(4));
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

// Without voice the page keeps its recorded pace from its first record's
// delay on, and the progress the window shows follows the records' seconds.
TEST_F(PlaybackTest, PageWithoutVoicePlaysByItsDelays)
{
    addSecondMark(0, 1000);
    add(pen(20, 20), 1);
    addSecondMark(1, 1000);
    add(pen(30, 30, 300), 2);
    playToEnd();

    EXPECT_FALSE(thread->audioOk());
    EXPECT_TRUE(output.starts().empty());
    EXPECT_EQ(reportTimes(), (std::vector<qint64>{1000, 2300}));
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

// A page that asks for more drawing than its budget stops drawing there and
// says so, but its voice plays on: the page ends when the voice does, not
// when the drawing stopped.
TEST_F(PlaybackTest, PageOverItsBudgetEndsWithItsVoice)
{
    giveVoice(5);
    for (int i = 0; i < 100; ++i)
        add(AreaClear{0, 0, 0, 200, 150, 1}, 0);
    add(pen(50, 50), 0);
    int stops = 0;
    thread->interpreter().setDiagnostics(
        [&](const Diagnostic& d) { stops += d.source == DiagnosticSource::WorkBudget; });
    thread->interpreter().setWorkBudget(1000 * 1000);
    const qint64 begun = clock->nowMs();
    playToEnd();
    EXPECT_EQ(host.ended, 1);
    EXPECT_GE(clock->nowMs() - begun, 5000);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(inkAt(*thread, 50, 50));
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
        AppendRecord(*page->EventStream, 59, SecondMark{60000});
        if (inLessonPause)
            AppendRecord(*page->EventStream, 59, LessonPause{QStringLiteral("停")});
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

// A quit told from another thread (a termination signal) while a page is
// brought forward that would take minutes to draw: the fast-forward returns
// early, with most of the page not drawn, and nothing plays afterwards.
TEST(DrawThreadLifetime, TerminateEndsAFastForward)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(4096);
    page->Entry.setHeight(2048);
    page->EventStream->assign(heavyPenEvents(200000));
    Journal journal;
    VirtualClock clock;
    const QByteArray noVoice;
    RecordingOutput output(clock, journal, noVoice);
    output.nowOfClock = [&] { return clock.nowMs(); };
    RecordingHost host(clock, journal);
    PageSurface surface;
    TDrawThread thread(surface, output, host, std::make_unique<VirtualClock>());

    std::mutex mutex;
    std::condition_variable changed;
    bool setUp = false;
    std::thread quit([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return setUp; });
        thread.terminate();
    });
    PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;
    // Everything before second 1 is drawn before anything plays.
    thread.startPage(page, setup, 1, [&] {
        {
            const std::lock_guard lock(mutex);
            setUp = true;
        }
        changed.notify_all();
    });
    quit.join();
    ASSERT_TRUE(thread.waitIdle(120000)); // a hang guard only
    EXPECT_LT(thread.interpreter().position(), page->EventStream->size() / 2);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(journal.lines(), Lines{});
}

// A start on a page whose records before the start second would take
// minutes to draw: they are drawn on the playback thread, so the start
// returns to the window (within its short wait) with the drawing under way,
// and the window's pause ends that drawing early, with no voice started.
TEST(DrawThreadLifetime, ALongFastForwardRunsOnThePlaybackThreadAndAPauseEndsIt)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(4096);
    page->Entry.setHeight(2048);
    page->EventStream->assign(heavyPenEvents(200000));
    Journal journal;
    VirtualClock clock;
    const QByteArray noVoice;
    RecordingOutput output(clock, journal, noVoice);
    output.nowOfClock = [&] { return clock.nowMs(); };
    RecordingHost host(clock, journal);
    PageSurface surface;
    TDrawThread thread(surface, output, host, std::make_unique<VirtualClock>());
    PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
    setup.withObjects = false;

    thread.startPage(page, setup, 1);
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.waitIdle(0)); // still bringing the page forward
    thread.pausePlayback();
    // A hang guard only: the pause ends the drawing after the record in hand.
    ASSERT_TRUE(thread.waitIdle(120000));
    EXPECT_LT(thread.interpreter().position(), page->EventStream->size() / 2);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(journal.lines(), Lines{});
}

} // namespace
} // namespace lsn::test
