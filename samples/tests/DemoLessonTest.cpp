/*
 * Builds the whole demo lesson with a fake synthesizer, so the tests need no speech program. They
 * check that each page's voice and event stream agree in length, that equal input gives equal
 * bytes, and that a failure leaves a reason and no pages.
 */
#include "DemoLesson.h"

#include "FakeSpeech.h"
#include "Handwriting.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::samples;
using lsn::samples::test::FakeSpeech;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns one.
Handwriting excerpt()
{
    Handwriting hand;
    EXPECT_TRUE(
        hand.load(QStringLiteral(LSN_SOURCE_DIR "/samples/handwriting/medians-excerpt.json")));
    return hand;
}

// About the pace of the Mandarin voice the lesson is made with.
constexpr int kMsPerCharacter = 220;

} // namespace

TEST(DemoLesson, EveryPageIsAWholeTimedRecordingOfTheRightLength)
{
    const Handwriting hand = excerpt();
    FakeSpeech speech(kMsPerCharacter);
    TStreamZLibListV3ListV3 courseware;
    QString error;
    ASSERT_TRUE(buildDemoLesson(courseware, hand, speech, &error)) << error.toStdString();
    ASSERT_EQ(courseware.pageCount(), 4);

    for (const auto& page : courseware.Pages) {
        const QString title = page->Entry.title();
        const qint64 seconds = page->Entry.duration();
        EXPECT_GE(seconds, 20) << title.toStdString();
        EXPECT_LE(seconds, 60) << title.toStdString();
        // Narrator::finish() pads the voice to whole seconds, so the byte count must match the
        // duration exactly, not just roughly.
        EXPECT_EQ(page->AudioStream->size(), seconds * AudioPacket::kBytes) << title.toStdString();

        EventReader reader(*page->EventStream);
        EventRecord record;
        qint16 previous = 0;
        int penPoints = 0;
        while (reader.next(record)) {
            // Several records may share a second, but time must not run backwards.
            EXPECT_GE(record.time, previous) << title.toStdString() << " at " << record.offset;
            // Seconds count from 0, so a 30-second page may use 0 to 29.
            EXPECT_LT(record.time, seconds) << title.toStdString();
            previous = record.time;
            penPoints += record.kind == static_cast<quint8>(EventKind::PenPoint);
        }
        // The loop also ends when the reader stops for another reason; this makes sure the whole
        // stream was read.
        EXPECT_EQ(reader.stopReason(), ReadStop::End) << title.toStdString();
        // finish() runs the clock to the end of the last second, and a second mark is stamped with
        // the second it completes. The last record of a 30-second page is therefore in second 29.
        EXPECT_EQ(previous, seconds - 1) << title.toStdString() << ": the drawing runs to the end";
        // The last page holds figures instead of handwriting, so it is left out of the pen point
        // minimum.
        if (page != courseware.Pages.back()) {
            EXPECT_GT(penPoints, 200) << title.toStdString() << " is handwritten";
        }
    }
    EXPECT_EQ(courseware.Pages.back()->resourceCount(), 1)
        << "the figures page carries its picture";
}

TEST(DemoLesson, SameSpeechGivesTheSameFile)
{
    const Handwriting hand = excerpt();
    QByteArray files[2];
    for (QByteArray& file : files) {
        // Each pass gets a new synthesizer and courseware, so no state from the first build can
        // influence the second.
        FakeSpeech speech(kMsPerCharacter);
        TStreamZLibListV3ListV3 courseware;
        QString error;
        ASSERT_TRUE(buildDemoLesson(courseware, hand, speech, &error)) << error.toStdString();
        MemoryStream bytes;
        ASSERT_TRUE(courseware.SaveToStream(bytes));
        file = bytes.bytes();
    }
    EXPECT_FALSE(files[0].isEmpty());
    EXPECT_EQ(files[0], files[1]);
}

// Covers two failures at different moments: one in the middle of the narration and one before any
// sentence is spoken.
TEST(DemoLesson, FailsWithTheReasonAndNoPagesWhenSpeechOrHandwritingIsMissing)
{
    const Handwriting hand = excerpt();
    {
        FakeSpeech speech(kMsPerCharacter);
        speech.failOn = QStringLiteral("再写字，");
        TStreamZLibListV3ListV3 courseware;
        QString error;
        EXPECT_FALSE(buildDemoLesson(courseware, hand, speech, &error));
        EXPECT_EQ(error, QStringLiteral("cannot speak \"再写字，\""));
        EXPECT_EQ(courseware.pageCount(), 0);
        // After a failed sentence Narrator::say() returns early, so the synthesizer must not be
        // asked again.
        EXPECT_EQ(speech.spoken.size(), 2) << "nothing is spoken after the failure";
    }
    {
        FakeSpeech speech(kMsPerCharacter);
        // Nothing is loaded here, so every character is missing. The error has to name the
        // character 汉, and the empty list of spoken sentences shows that the failure comes before
        // any narration.
        Handwriting few;
        TStreamZLibListV3ListV3 courseware;
        QString error;
        EXPECT_FALSE(buildDemoLesson(courseware, few, speech, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("汉"))) << error.toStdString();
        EXPECT_TRUE(speech.spoken.isEmpty());
    }
}
