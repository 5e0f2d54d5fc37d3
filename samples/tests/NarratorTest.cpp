#include "Narrator.h"

#include "FakeSpeech.h"
#include "LessonScript.h"
#include "core/audio/GsmCodec.h"
#include "core/events/EventReader.h"
#include "core/format/MemoryStream.h"

#include <gtest/gtest.h>
#include <set>

using namespace lsn;
using namespace lsn::samples;
using lsn::samples::test::FakeSpeech;

namespace {

// Milliseconds at which the decoded voice turns loud after being quiet.
std::vector<qint64> speechStartsMs(const QByteArray& voice)
{
    std::vector<qint16> pcm;
    GsmDecoder decoder;
    decoder.decode(voice.constData(), voice.size(), pcm);
    std::vector<qint64> starts;
    bool loud = false;
    constexpr size_t kWindow = 80; // 10 ms
    for (size_t at = 0; at + kWindow <= pcm.size(); at += kWindow) {
        double energy = 0;
        for (size_t i = at; i < at + kWindow; ++i)
            energy += std::abs(pcm[i]);
        // The tone's mean level is 0.64 of its amplitude; GSM rings on at
        // about a quarter of it for a while after a pure tone stops.
        const bool nowLoud = energy / kWindow > FakeSpeech::kAmplitude * 0.45;
        if (nowLoud && !loud)
            starts.push_back(static_cast<qint64>(at / 8));
        loud = nowLoud;
    }
    return starts;
}

PenPoint pen(int x)
{
    PenPoint p;
    p.x = static_cast<qint16>(x);
    p.width = 3;
    return p;
}

} // namespace

TEST(Narrator, RecordsAreTimedAsTheRecorderWouldAndMarksFillQuietSeconds)
{
    MemoryStream events;
    LessonScript script(events);
    FakeSpeech speech(200);
    Narrator narrator(script, speech);

    narrator.say(QStringLiteral("一二三四五")); // 1 s of voice
    for (int i = 0; i < 150; ++i)               // 2.25 s of writing, past the sentence
        script.record(pen(i), 15);
    script.wait(3500); // quiet: three or four seconds pass without drawing
    narrator.say(QStringLiteral("六七八九十一二三四五六七")); // 2.4 s
    script.record(PointerMove{5, 5}, 300);
    const QByteArray voice = narrator.finish();
    ASSERT_TRUE(narrator.ok());

    ASSERT_EQ(voice.size() % AudioPacket::kBytes, 0);
    const qint64 seconds = voice.size() / AudioPacket::kBytes;
    EXPECT_GE(seconds * 1000, narrator.voiceEndMs() + Narrator::kTailMs);

    // Replaying the delays gives each record's moment: ordinary records
    // carry the second they fall in, a second mark the packet that just
    // completed, and every second of the voice holds at least one record.
    EventReader reader(events);
    EventRecord record;
    qint64 clockMs = 0;
    int marks = 0;
    std::set<qint16> secondsWithRecords;
    while (reader.next(record)) {
        const EventBody body = decodeBody(record);
        std::visit(
            [&](const auto& b) {
                if constexpr (requires { b.delay; })
                    clockMs += b.delay;
            },
            body);
        if (record.kind == static_cast<quint8>(EventKind::SecondMark)) {
            ++marks;
            EXPECT_EQ(clockMs % 1000, 0) << "a mark comes with a packet";
            EXPECT_EQ(record.time, clockMs / 1000 - 1);
        } else {
            EXPECT_EQ(record.time, clockMs / 1000) << "record at " << clockMs << " ms";
        }
        EXPECT_LT(record.time, seconds);
        secondsWithRecords.insert(record.time);
    }
    EXPECT_EQ(reader.stopReason(), ReadStop::End);
    EXPECT_EQ(static_cast<qint64>(secondsWithRecords.size()), seconds);
    EXPECT_GE(marks, 3);
}

TEST(Narrator, EachSentenceIsHeardFromWhereItsDrawingStartsAndNeverOverlapsTheLast)
{
    MemoryStream events;
    LessonScript script(events);
    FakeSpeech speech(100);
    Narrator narrator(script, speech);

    script.wait(1200);
    narrator.say(QStringLiteral("一二三四五六七八")); // 1200 .. 2000 ms
    EXPECT_EQ(script.nowMs(), 1200) << "drawing goes along with the words";
    script.record(pen(1), 100);
    narrator.say(QStringLiteral("一二三四五")); // said too early: waits for the first and a breath
    const qint64 secondStart = 2000 + Narrator::kBreathMs;
    EXPECT_EQ(script.nowMs(), secondStart);
    narrator.waitForVoice(200);
    EXPECT_EQ(script.nowMs(), secondStart + 500 - 200);
    narrator.waitForVoice(400); // never runs the clock backwards
    EXPECT_EQ(script.nowMs(), secondStart + 300);

    const std::vector<qint64> starts = speechStartsMs(narrator.finish());
    ASSERT_EQ(starts.size(), 2u);
    // GSM needs a few milliseconds to settle on a new sound.
    EXPECT_NEAR(static_cast<double>(starts[0]), 1200, 20);
    EXPECT_NEAR(static_cast<double>(starts[1]), static_cast<double>(secondStart), 20);
}

TEST(Narrator, ASentenceThatCannotBeSpokenStopsTheNarration)
{
    MemoryStream events;
    LessonScript script(events);
    FakeSpeech speech;
    speech.failOn = QStringLiteral("坏");
    Narrator narrator(script, speech);

    narrator.say(QStringLiteral("好"));
    narrator.say(QStringLiteral("坏"));
    narrator.say(QStringLiteral("后来"));
    narrator.finish();
    EXPECT_FALSE(narrator.ok());
    EXPECT_EQ(narrator.errorString(), QStringLiteral("cannot speak \"坏\""));
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("好")});
}
