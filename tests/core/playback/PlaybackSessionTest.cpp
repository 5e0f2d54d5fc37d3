#include "core/playback/PlaybackSession.h"

#include "PlaybackFixture.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

namespace lsn::test {
namespace {

using State = PlaybackSession::State;

// A drawing of about two seconds, in the recorder's way.
QByteArray shortDrawing()
{
    MemoryStream events;
    AppendRecord(events, 0, moveTo(10, 10));
    AppendRecord(events, 0, pen(40, 40, 100));
    AppendRecord(events, 0, SecondMark{1000});
    AppendRecord(events, 1, pen(80, 80, 500));
    return events.bytes();
}

// Sections with voice, one without (the third) and another with voice.
QByteArray fourSections()
{
    CoursewareBuilder builder;
    for (int i = 0; i < 4; ++i) {
        builder.page(QStringLiteral("第 %1 节").arg(i + 1), 200, 150).events(shortDrawing());
        if (i != 2)
            builder.audio(noiseBytes(2 * AudioPacket::kBytes, quint32(i + 1))).duration(2);
    }
    return builder.bytes();
}

// A session over fourSections() on a virtual clock: the thread's waits take
// no time.
class PlaybackSessionTest : public ::testing::Test
{
protected:
    PlaybackSessionTest()
    {
        MemoryStream file;
        file.assign(fourSections());
        auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
        EXPECT_EQ(courseware->LoadFromStream(file), 4);
        session.open(std::move(courseware), 4);
        QObject::connect(&session, &PlaybackSession::sectionFinished,
                         [this](int index) { finished.push_back(index); });
        QObject::connect(&session, &PlaybackSession::sectionLoaded,
                         [this](int index) { loaded.push_back(index); });
    }

    // Runs the window's side until the thread has stopped and its reports
    // were handled.
    void settle()
    {
        while (session.thread().isRunning() || !session.thread().waitIdle(0)) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        QCoreApplication::processEvents();
    }

    VirtualClock* clock = new VirtualClock; // owned by the session's thread
    NullAudioOutput output{[this] { return clock->nowMs(); }};
    PlaybackSession session{output, std::unique_ptr<PlaybackClock>(clock)};
    std::vector<int> finished;
    std::vector<int> loaded;
};

bool decoded(const PlaybackSession& session, int index)
{
    const auto page = session.section(index);
    return page->EventStream && page->EventStream->size() > 0;
}

// Each section is decoded when it is first chosen; a section that ends with
// its voice moves on to the next, one without voice stays at its end.
TEST_F(PlaybackSessionTest, AdvancesFromSectionsWithVoiceDecodingEachWhenChosen)
{
    EXPECT_EQ(session.currentSection(), -1);
    EXPECT_EQ(session.state(), State::Stopped);
    EXPECT_FALSE(decoded(session, 0));

    ASSERT_TRUE(session.select(0));
    EXPECT_TRUE(decoded(session, 0));
    EXPECT_FALSE(decoded(session, 1));
    EXPECT_EQ(session.state(), State::Playing);
    EXPECT_EQ(session.sectionSeconds(), 2);
    while (session.currentSection() < 2 || session.thread().isRunning())
        settle();
    settle();

    EXPECT_EQ(finished, (std::vector<int>{0, 1}));
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(session.currentSection(), 2);
    EXPECT_FALSE(session.sectionHasVoice());
    EXPECT_FALSE(decoded(session, 3));
    EXPECT_TRUE(session.isPlaying());
    EXPECT_EQ(qGray(session.composite().pixel(80, 80)), 0);

    // The last section plays to its end and stays.
    ASSERT_TRUE(session.select(3));
    settle();
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(session.currentSection(), 3);
}

// The speed reaches the voice and the drawing: a section's last record
// (second 1, 500 ms on) is drawn sooner, the section ends its second later
// and the next one starts at the same speed.
TEST_F(PlaybackSessionTest, SpeedPacesSectionsToTheirEnd)
{
    for (const double speed : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(speed);
        ASSERT_TRUE(session.setSpeed(speed));
        EXPECT_EQ(session.thread().speed(), speed);
        finished.clear();
        qint64 endedAt = -1;
        const auto connection = QObject::connect(&session, &PlaybackSession::sectionFinished, [&] {
            if (endedAt < 0)
                endedAt = clock->nowMs();
        });
        const qint64 begun = clock->nowMs();
        ASSERT_TRUE(session.select(0));
        while (session.currentSection() < 1)
            settle();
        QObject::disconnect(connection);
        session.stop();
        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.front(), 0);
        EXPECT_EQ(endedAt - begun, qint64(1500 / speed) + 1000);
    }
}

// An end reported by the thread may be older than a stop, a pause or a
// seek: it moves nothing.
TEST_F(PlaybackSessionTest, StaleEndReportsMoveNothing)
{
    ASSERT_TRUE(session.select(0));
    session.stop();
    EXPECT_EQ(session.state(), State::Stopped);
    emit session.bridge().pageEndedReported();
    session.play(1);
    EXPECT_EQ(session.thread().startSecond(), 1);
    session.pause();
    EXPECT_EQ(session.state(), State::Pausing);
    emit session.bridge().pageEndedReported();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(session.currentSection(), 0);
}

// The thread tells its own end report from one sent before the page now
// playing started, so that a stale report arriving while that page rests at
// its end (the thread no longer running) moves nothing.
TEST_F(PlaybackSessionTest, OnlyTheEndOfThePagePlayingNowCounts)
{
    // Held, a page just started cannot reach its end before the check.
    clock->hold();
    ASSERT_TRUE(session.select(3));
    EXPECT_FALSE(session.thread().endReportIsCurrent());
    clock->release();
    while (finished.empty())
        settle();
    EXPECT_TRUE(session.thread().endReportIsCurrent());
    clock->hold();
    session.play(0);
    EXPECT_FALSE(session.thread().endReportIsCurrent());
    session.stop();
    EXPECT_FALSE(session.thread().endReportIsCurrent());
    clock->release();
}

TEST_F(PlaybackSessionTest, ExportDrawsEverySectionWithoutPlaying)
{
    TempDir dir;
    ASSERT_TRUE(session.select(1));
    EXPECT_EQ(session.exportImages(dir.path()), 4);
    EXPECT_EQ(session.state(), State::Stopped);
    EXPECT_EQ(session.currentSection(), 1);
    for (const char* name : {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}) {
        const QImage image(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_EQ(image.size(), QSize(200, 150)) << name;
        EXPECT_EQ(qGray(image.pixel(80, 80)), 0) << name;
    }
    settle();
    EXPECT_TRUE(finished.empty());
}

// The window closing while the sections are exported on its thread (a stop
// from another thread): the page being drawn, which would take minutes, ends
// early and is not written.
TEST(PlaybackSessionExport, StopEndsTheExportInTheMiddleOfAPage)
{
    CoursewareBuilder builder;
    builder.page(QStringLiteral("一"), 200, 150).events(shortDrawing());
    builder.page(QStringLiteral("二"), 4096, 2048).events(heavyPenEvents(200000));
    MemoryStream file;
    file.assign(builder.bytes());
    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    ASSERT_EQ(courseware->LoadFromStream(file), 2);
    NullAudioOutput output;
    PlaybackSession session(output);
    session.open(std::move(courseware), 4);

    TempDir dir;
    const QString first = QDir(dir.path()).filePath(QStringLiteral("0.bmp"));
    std::stop_source closing;
    std::atomic<bool> exported{false};
    // Stops once the first picture is there, while the second page draws.
    std::thread quit([&] {
        while (!QFileInfo::exists(first) && !exported)
            std::this_thread::yield();
        closing.request_stop();
    });
    EXPECT_EQ(session.exportImages(dir.path(), "bmp", closing.get_token()), 1);
    exported = true;
    quit.join();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("0.bmp")});
}

// A section whose bytes have not come yet is waited for without blocking and
// plays from its start once it arrives.
TEST_F(PlaybackSessionTest, SectionNotHereYetPlaysWhenItArrives)
{
    const QByteArray file = fourSections();
    PageEntry first;
    first.assign(file.constData() + CoursewareHeader::kSize);
    QBuffer device;
    device.setData(file.left(qint64(first.blobOffset()) + first.blobSize()));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    auto source = std::make_unique<PageSource>(PageSource::Policy::KeepReadable);
    source->setArriving(true);
    ASSERT_EQ(source->open(device), 4);
    PageSource& pages = *source;
    session.open(std::move(source), 4);
    std::vector<int> waited;
    QObject::connect(&session, &PlaybackSession::waitingForSection,
                     [&waited](int index) { waited.push_back(index); });

    ASSERT_TRUE(session.select(1));
    EXPECT_EQ(waited, std::vector{1});
    EXPECT_EQ(session.waitingSection(), 1);
    EXPECT_EQ(session.currentSection(), 1);
    EXPECT_EQ(session.state(), State::Stopped);
    EXPECT_TRUE(loaded.empty());

    device.buffer().append(file.mid(device.size()));
    pages.bytesArrived();
    EXPECT_EQ(session.waitingSection(), -1);
    EXPECT_EQ(loaded, std::vector{1});
    EXPECT_EQ(session.state(), State::Playing);
    EXPECT_TRUE(session.sectionHasVoice());
    session.stop();
    settle();
    session.close(); // before the device goes
}

// A pause lets the drawing run out its last second, in real time, before
// the thread and the voice hold; playing again starts from the given second.
TEST(PlaybackSessionPause, RunsOutTheDrawingThenHolds)
{
    CoursewareBuilder builder;
    MemoryStream events;
    AppendRecord(events, 0, moveTo(10, 10));
    AppendRecord(events, 0, SecondMark{60000});
    AppendRecord(events, 30, pen(20, 20));
    AppendRecord(events, 30, SecondMark{60000});
    AppendRecord(events, 45, pen(30, 30));
    AppendRecord(events, 45, SecondMark{60000});
    builder.page(QStringLiteral("长"), 200, 150)
        .events(events.bytes())
        .audio(noiseBytes(60 * AudioPacket::kBytes))
        .duration(60);
    MemoryStream file;
    file.assign(builder.bytes());
    auto courseware = std::make_unique<TStreamZLibListV3ListV3>();
    ASSERT_EQ(courseware->LoadFromStream(file), 1);
    NullAudioOutput output;
    PlaybackSession session(output);
    session.open(std::move(courseware), 4);
    std::vector<State> states;
    QObject::connect(&session, &PlaybackSession::stateChanged,
                     [&](State state) { states.push_back(state); });

    ASSERT_TRUE(session.select(0));
    EXPECT_TRUE(output.isOpen());
    session.pause();
    EXPECT_EQ(session.state(), State::Pausing);
    EXPECT_TRUE(session.thread().isRunning());
    session.pause();        // no second toggle meanwhile
    QElapsedTimer patience; // only a guard against hanging
    patience.start();
    while (session.state() != State::Paused && patience.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(states, (std::vector<State>{State::Playing, State::Pausing, State::Paused}));
    EXPECT_FALSE(session.thread().isRunning());
    EXPECT_FALSE(output.isOpen());

    session.play(7);
    EXPECT_EQ(session.state(), State::Playing);
    EXPECT_EQ(session.thread().startSecond(), 7);
    EXPECT_TRUE(session.thread().isRunning());
}

} // namespace
} // namespace lsn::test
