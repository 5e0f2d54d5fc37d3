#include "ToneRecording.h"
#include "apps/authoring/dubbing/DubbingSession.h"
#include "core/audio/AudioTestSignals.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/NullAudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "media/audio/QtAudioCapture.h"
#include "support/CoursewareBuilder.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

using authoring::DubbingSession;
using test::pumpUntil;
using test::ToneRecording;

// A page re-dubbed through the real capture while its drawing replays at
// its recorded pace: the microphone's tone becomes the page's voice, in
// whole packets, until the drawing ends; the records stay as they were, and
// cancelling gives the old voice back.
TEST_F(ToneRecording, RedubRecordsTheMicrophoneUntilTheDrawingEnds)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(320);
    page->Entry.setHeight(240);
    page->Entry.setColorIndex(39);
    // Three and a half seconds of drawing, a pen point in each second.
    for (qint16 second = 0; second < 4; ++second) {
        AppendRecord(*page->EventStream, second,
                     PenPoint{qint16(20 + 40 * second), 50, 500, 3, 0, 0});
        if (second < 3)
            AppendRecord(*page->EventStream, second, SecondMark{500});
    }
    const QByteArray records = page->EventStream->bytes();
    const QByteArray oldVoice = test::noiseBytes(8 * AudioPacket::kBytes, 5);
    page->AudioStream->assign(oldVoice);

    test::ScriptedPrompter prompter;
    QtAudioCapture capture(prompter);
    NullAudioOutput output;
    DubbingSession session(page, 8, output, &capture);
    session.redub();
    ASSERT_TRUE(session.captureOpen());
    ASSERT_TRUE(pumpUntil([&] { return session.state() == DubbingSession::State::Paused; }));
    EXPECT_FALSE(session.captureOpen());
    EXPECT_TRUE(prompter.messages.empty());

    const QByteArray voice = page->AudioStream->bytes();
    EXPECT_EQ(voice.size() % AudioPacket::kBytes, 0);
    EXPECT_GE(voice.size(), 2 * AudioPacket::kBytes);
    EXPECT_LE(voice.size(), 3 * AudioPacket::kBytes) << "no voice after the drawing";
    GsmDecoder decoder;
    for (int second = 1; second < voice.size() / AudioPacket::kBytes; ++second) {
        std::vector<qint16> pcm;
        decoder.decode(voice.constData() + second * AudioPacket::kBytes, AudioPacket::kBytes, pcm);
        SCOPED_TRACE(second);
        EXPECT_NEAR(test::toneFrequency(pcm), 440.0, 10.0);
    }
    // Nothing arrives once the drawing has ended.
    pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(page->AudioStream->bytes(), voice);
    EXPECT_EQ(page->EventStream->bytes(), records);

    session.restoreVoice();
    EXPECT_EQ(page->AudioStream->bytes(), oldVoice);
}

} // namespace
} // namespace lsn
