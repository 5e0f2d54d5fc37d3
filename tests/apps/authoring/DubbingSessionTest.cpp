#include "apps/authoring/dubbing/DubbingSession.h"

#include "EditorTestSupport.h"
#include "apps/authoring/dubbing/DubbingRules.h"
#include "core/audio/AudioCapture.h"
#include "core/playback/PlaybackFixture.h"

#include <QCoreApplication>
#include <condition_variable>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::DubbingSession;
using State = DubbingSession::State;

// A clock whose time moves only when the test says so. A sleeping playback
// thread wakes when the time moves (or it is interrupted), so the test can
// step the replay and look at it between steps.
class SteppedClock : public PlaybackClock
{
public:
    qint64 nowMs() override
    {
        const std::lock_guard lock(mutex_);
        return now_;
    }
    void sleepMs(int) override
    {
        std::unique_lock lock(mutex_);
        const qint64 at = now_;
        const quint64 interrupts = interrupts_;
        sleepingAt_ = at;
        changed_.wait(lock, [&] { return now_ != at || interrupts_ != interrupts; });
        sleepingAt_ = -1;
    }
    void interrupt() override
    {
        {
            const std::lock_guard lock(mutex_);
            ++interrupts_;
        }
        changed_.notify_all();
    }

    void advance(qint64 ms)
    {
        {
            const std::lock_guard lock(mutex_);
            now_ += ms;
        }
        changed_.notify_all();
    }
    // A sleeper waits for a time later than now.
    bool sleeperWaiting() const
    {
        const std::lock_guard lock(mutex_);
        return sleepingAt_ == now_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    qint64 now_ = 0;
    qint64 sleepingAt_ = -1;
    quint64 interrupts_ = 0;
};

// A microphone the test speaks into: each packet is handed over when the
// test says, and only while the capture is open.
class ScriptedCapture : public AudioCapture
{
public:
    int open(PacketHandler onPacket) override
    {
        handler_ = std::move(onPacket);
        ++opened;
        return 0;
    }
    void close() override { handler_ = nullptr; }
    bool isOpen() const override { return handler_ != nullptr; }
    void speak(const QByteArray& packet)
    {
        if (handler_)
            handler_(packet);
    }

    int opened = 0;

private:
    PacketHandler handler_;
};

QByteArray packetOf(char value)
{
    return QByteArray(AudioPacket::kBytes, value);
}

// A page of six seconds, as recorded: in each second a pen point half a
// second in and a second mark at its end; the last second ends with its pen
// point, 5.5 s into the page. A lesson pause in second 2 is passed over.
std::shared_ptr<TStreamZLibListV3> sixSecondPage(int voiceSeconds)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(200);
    page->Entry.setHeight(150);
    page->Entry.setColorIndex(39);
    page->Entry.setTitle(QStringLiteral("第 3 节"));
    for (qint16 s = 0; s < 6; ++s) {
        AppendRecord(*page->EventStream, s, pen(10 + 20 * s, 20, 500));
        if (s == 2)
            AppendRecord(*page->EventStream, s, LessonPause{QStringLiteral("休息")});
        if (s < 5)
            AppendRecord(*page->EventStream, s, SecondMark{500});
    }
    page->AudioStream->assign(noiseBytes(qint64(voiceSeconds) * AudioPacket::kBytes, 3));
    return page;
}

class DubbingSessionTest : public ::testing::Test
{
protected:
    // A fresh window over `p`, with its own clock and sound output.
    void open(std::shared_ptr<TStreamZLibListV3> p)
    {
        session.reset();
        page = std::move(p);
        oldVoice = page->AudioStream->bytes();
        clock = new SteppedClock; // owned by the session's thread
        output = std::make_unique<RecordingOutput>(*clock, journal, oldVoice);
        output->nowOfClock = [c = clock] { return c->nowMs(); };
        session = std::make_unique<DubbingSession>(page, 6, *output, &capture,
                                                   std::unique_ptr<PlaybackClock>(clock));
    }

    // Lets the playback thread run until it waits for the clock or for the
    // window, then runs what it reported.
    void settle()
    {
        TDrawThread& thread = session->thread();
        while (!clock->sleeperWaiting() && (thread.isRunning() || !thread.waitIdle(0)))
            std::this_thread::yield();
        QCoreApplication::processEvents();
    }

    // Moves the clock on in 100 ms steps; the clock timer ticks every 500 ms
    // and the microphone gives a packet at every whole second of the time
    // since `micFrom`.
    void run(qint64 ms, qint64 micFrom = 0)
    {
        for (qint64 step = 0; step < ms; step += 100) {
            clock->advance(100);
            settle();
            const qint64 now = clock->nowMs();
            if (now % 500 == 0 && session->clockRunning())
                session->clockTick();
            if (now > micFrom && (now - micFrom) % 1000 == 0)
                capture.speak(packetOf(char('a' + (now - micFrom) / 1000)));
            settle();
        }
    }

    SteppedClock* clock = nullptr;
    Journal journal;
    QByteArray oldVoice;
    std::unique_ptr<RecordingOutput> output;
    ScriptedCapture capture;
    std::shared_ptr<TStreamZLibListV3> page;
    std::unique_ptr<DubbingSession> session;
};

TEST_F(DubbingSessionTest, OpensReadyWithThePageTexts)
{
    open(sixSecondPage(6));
    EXPECT_EQ(session->state(), State::Ready);
    EXPECT_EQ(session->status(), QStringLiteral("    准备就绪"));
    EXPECT_EQ(session->playCaption(), QStringLiteral("播放"));
    EXPECT_EQ(session->title(), QStringLiteral("第 3 节"));
    EXPECT_EQ(session->timeText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(session->totalText(), QStringLiteral(" 00:00:06"));
    EXPECT_TRUE(session->canPlay());
    EXPECT_FALSE(session->canStop());
    EXPECT_TRUE(session->canRedub());
}

// Re-dubbing records a new voice from the page's second 0 whatever second
// the drawing goes on from; the records stay as they were, and the capture
// closes by itself when the last record has been drawn.
TEST_F(DubbingSessionTest, RedubReplacesTheVoiceUntilTheDrawingEnds)
{
    struct Case
    {
        const char* name;
        qint64 playedBeforeMs; // a replay paused this far in first; 0: none
        int progress;          // where the re-dub then starts
        qint64 drawingLeftMs;  // how long the drawing then runs
    };
    const Case cases[] = {
        {"right after opening", 0, 0, 5500},
        {"on a replay paused at second 2", 2000, 2, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(sixSecondPage(6));
        const QByteArray records = page->EventStream->bytes();
        if (c.playedBeforeMs > 0) {
            session->playOrPause();
            EXPECT_EQ(session->status(), QStringLiteral("    正在播放..."));
            EXPECT_EQ(session->playCaption(), QStringLiteral("暂停"));
            run(c.playedBeforeMs);
            session->playOrPause();
            EXPECT_EQ(session->status(), QStringLiteral("    已暂停"));
            EXPECT_EQ(session->playCaption(), QStringLiteral("播放"));
        }
        ASSERT_EQ(session->progress(), c.progress);

        std::vector<QPoint> drawnAt;
        QObject::connect(session.get(), &DubbingSession::drawingAt,
                         [&](QPoint point) { drawnAt.push_back(point); });
        session->redub();
        EXPECT_EQ(session->status(), QStringLiteral("    正在配音..."));
        EXPECT_EQ(session->playCaption(), QStringLiteral("暂停"));
        EXPECT_TRUE(session->captureOpen());
        EXPECT_TRUE(page->AudioStream->bytes().isEmpty()) << "the old voice is gone";
        const qint64 from = clock->nowMs();
        run(c.drawingLeftMs - 100, from);
        EXPECT_TRUE(session->captureOpen()) << "the drawing has not ended yet";
        run(2000, from);

        EXPECT_FALSE(session->captureOpen());
        EXPECT_EQ(session->state(), State::Paused);
        EXPECT_EQ(session->status(), QStringLiteral("    已暂停"));
        EXPECT_FALSE(session->clockRunning());
        EXPECT_EQ(session->progress(), 5) << "the last record's second";
        // One packet for every whole second the drawing ran, in order.
        QByteArray expected;
        for (int second = 1; second <= c.drawingLeftMs / 1000; ++second)
            expected += packetOf(char('a' + second));
        EXPECT_EQ(page->AudioStream->bytes(), expected);
        EXPECT_EQ(page->EventStream->bytes(), records);
        ASSERT_FALSE(drawnAt.empty()) << "the view is told where the drawing is";
        EXPECT_EQ(drawnAt.back(), QPoint(110, 20));
        const QImage drawn = session->composite();
        EXPECT_NE(drawn.pixel(110, 20), drawn.pixel(110, 60)) << "the last pen point is drawn";
    }
}

// "取消" gives back the voice the page had when the window opened, byte for
// byte, whatever was played and recorded meanwhile; "确定" keeps the new one.
TEST_F(DubbingSessionTest, CancelRestoresTheVoiceByteForByte)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "ok");
        open(sixSecondPage(7));
        session->playOrPause();
        run(1500);
        session->redub();
        run(2000, clock->nowMs());
        session->stop();
        EXPECT_EQ(session->status(), QStringLiteral("    已停止"));
        EXPECT_EQ(session->progress(), 0);
        EXPECT_FALSE(session->isPlaying());
        const QByteArray dubbed = page->AudioStream->bytes();
        ASSERT_EQ(dubbed, packetOf('b') + packetOf('c'));
        if (cancel)
            session->restoreVoice();
        session.reset();
        EXPECT_EQ(page->AudioStream->bytes(), cancel ? oldVoice : dubbed);
    }
}

// Playing replays the drawing with the voice; the replay paces itself by
// the voice heard, and the progress follows it.
TEST_F(DubbingSessionTest, PlayFollowsTheVoiceAndResumesWherePaused)
{
    open(sixSecondPage(6));
    session->playOrPause();
    run(2600);
    EXPECT_EQ(session->progress(), 2);
    EXPECT_EQ(session->timeText(), QStringLiteral("00:00:02"));
    session->pause();
    EXPECT_TRUE(session->isPlaying());
    EXPECT_TRUE(session->canStop());
    EXPECT_FALSE(output->isOpen());

    session->play();
    ASSERT_EQ(output->starts().size(), 2u);
    EXPECT_EQ(output->starts().back().voice, oldVoice.mid(2 * AudioPacket::kBytes));
    run(5000);
    EXPECT_EQ(session->state(), State::Paused) << "the drawing ended";
    EXPECT_EQ(page->AudioStream->bytes(), oldVoice);
}

TEST(DubbingRules, SlidePagesAreRefusedAndUnsavedCoursewareIsSavedFirst)
{
    struct Case
    {
        const char* name;
        int colorIndex;
        bool hasEvents;
        QString fileBefore;
        QString savedAs; // what the save-as command leaves as the file name
        QStringList messages;
        int saves;
        bool opens;
    };
    const QString saved = QStringLiteral("/lessons/a.lsn");
    const QString refused = QStringLiteral("该课件小节的类型不支持配音。");
    const QString saveFirst = QStringLiteral("小节配音需要您先保存课件。");
    const Case cases[] = {
        {"saved page with records", 39, true, saved, saved, {}, 0, true},
        {"slide-show page", 255, true, saved, saved, {refused}, 0, false},
        {"never saved, then saved", 39, true, QString(), saved, {saveFirst}, 1, true},
        {"never saved, save cancelled", 39, true, QString(), QString(), {saveFirst}, 1, false},
        {"page without records", 39, false, saved, saved, {saveFirst}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStreamZLibListV3 page;
        page.ensureStreams();
        page.Entry.setColorIndex(quint8(c.colorIndex));
        if (c.hasEvents)
            AppendRecord(*page.EventStream, 0, pen(5, 5));
        ScriptedPrompter prompter;
        QString fileName = c.fileBefore;
        int saves = 0;
        const bool opens = authoring::mayDubPage(
            page, prompter, [&] { return fileName; },
            [&] {
                ++saves;
                fileName = c.savedAs;
            });
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(saves, c.saves);
        QStringList messages;
        for (const auto& shown : prompter.messages) {
            messages << shown.text;
            EXPECT_EQ(shown.icon, MessageIcon::Warning);
        }
        EXPECT_EQ(messages, c.messages);
    }
}

} // namespace
} // namespace lsn::test
