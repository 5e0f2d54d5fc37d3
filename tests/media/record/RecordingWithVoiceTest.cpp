#include "ToneRecording.h"
#include "core/audio/AudioTestSignals.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/JournalReader.h"
#include "core/record/JournalRecovery.h"
#include "core/record/TickSource.h"
#include "core/render/PageRenderer.h"
#include "media/audio/QtAudioCapture.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace lsn {
namespace {

using test::pumpUntil;
using test::ToneRecording;

std::vector<EventRecord> recordsOf(const QByteArray& events)
{
    std::vector<EventRecord> records;
    EventReader reader(events.constData(), events.size());
    EventRecord record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

TEST_F(ToneRecording, TenAndAHalfSecondsKeepTenPacketsOfToneAndTheirSecondMarks)
{
    test::ScriptedPrompter prompter;
    QtAudioCapture capture(prompter);
    const auto ticks = systemTickSource();
    DrawCanvas canvas(*ticks, &capture);
    canvas.setupPage(QSize(320, 240), 39);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { canvas.recordingTimerTick(); });

    QElapsedTimer elapsed;
    canvas.startRecording();
    elapsed.start();
    timer.start(1000);
    ASSERT_EQ(canvas.captureResult(), 0);
    ASSERT_TRUE(pumpUntil([&] { return elapsed.elapsed() >= 10600; }));
    canvas.stopRecording();
    timer.stop();
    pumpUntil([&] { return elapsed.elapsed() >= 12000; });
    EXPECT_TRUE(prompter.messages.empty());

    // The last 0.6 s never made a whole packet and is dropped.
    const QByteArray voice = canvas.audioStream().bytes();
    EXPECT_EQ(voice.size(), 10 * AudioPacket::kBytes);
    EXPECT_EQ(canvas.timeIndex(), 10);

    // Nothing was drawn: every record is the mark of a second, stamped with
    // that second, at its end: the first at least a second after the start,
    // the others a second apart (to the capture's reading of the ends).
    const auto records = recordsOf(canvas.eventStream().bytes());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().time, 0);
    EXPECT_GE(records.front().as<SecondMark>()->delay, 999);
    int previous = -1;
    for (const EventRecord& record : records) {
        ASSERT_EQ(record.kind, 10);
        EXPECT_GT(record.time, previous);
        EXPECT_LE(record.time, 9);
        if (previous >= 0) {
            EXPECT_NEAR(record.as<SecondMark>()->delay, 1000, 30) << record.time;
        }
        previous = record.time;
    }

    // Our own decoder hears the tone (the first second holds the stream's start).
    GsmDecoder decoder;
    for (int second = 1; second < voice.size() / AudioPacket::kBytes; ++second) {
        std::vector<qint16> pcm;
        decoder.decode(voice.constData() + second * AudioPacket::kBytes, AudioPacket::kBytes, pcm);
        SCOPED_TRACE(second);
        EXPECT_GT(test::rms(pcm), 1000);
        EXPECT_NEAR(test::toneFrequency(pcm), 440.0, 10.0);
    }
}

// The editor's recording journal survives the editor being killed: a
// recording process is killed without warning three and a half seconds in,
// and its journal gives back the first three seconds of voice and strokes.
TEST_F(ToneRecording, AKilledRecordingComesBackFromItsJournal)
{
    test::TempDir dir;
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.start(QStringLiteral(LSN_JOURNAL_RECORDER), {dir.file("state")});
    ASSERT_TRUE(recorder.waitForStarted(10000));
    QByteArray line;
    ASSERT_TRUE(pumpUntil([&] {
        recorder.waitForReadyRead(50);
        line += recorder.readAll();
        return line.contains('\n') || recorder.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(line.startsWith("recording ")) << line.toStdString();
    const QString journalPath = QString::fromLocal8Bit(line.mid(10).trimmed());
    QThread::msleep(3500);
    recorder.kill(); // SIGKILL
    ASSERT_TRUE(recorder.waitForFinished(10000));
    EXPECT_EQ(recorder.exitStatus(), QProcess::CrashExit);

    ASSERT_EQ(findJournals(dir.file("state")), QStringList{journalPath});
    const JournalContents journal = readJournal(journalPath);
    ASSERT_TRUE(journal.ok()) << journal.error.toStdString();
    EXPECT_GE(journal.audio.size(), 3 * AudioPacket::kBytes);
    EXPECT_EQ(journal.audio.size() % AudioPacket::kBytes, 0);
    std::set<int> penSeconds;
    for (const EventRecord& record : recordsOf(journal.events))
        if (record.kind == 0)
            penSeconds.insert(record.time);
    for (int second : {0, 1, 2})
        EXPECT_TRUE(penSeconds.count(second)) << "pen points of second " << second;

    QString error;
    ASSERT_TRUE(writeRecoveredCourseware(journal, dir.file("recovered.lsn"), &error))
        << error.toStdString();
    TStreamZLibListV3ListV3 courseware;
    ASSERT_EQ(courseware.LoadFromFile(dir.file("recovered.lsn")), 1);
    auto page = courseware.Pages[0];
    ASSERT_GE(page->ParseBlob(), 0);
    EXPECT_EQ(page->AudioStream->bytes(), journal.audio);
    const QImage drawn = renderPage(page, {});
    ASSERT_EQ(drawn.size(), QSize(640, 480));
    // Each second's stroke is a row of its own; a vertex of each is inked.
    for (int stroke : {0, 1, 2}) {
        SCOPED_TRACE(stroke);
        EXPECT_NE(drawn.pixel(90, 40 + 40 * stroke), drawn.pixel(90, 60 + 40 * stroke));
    }
    EXPECT_TRUE(QFile::exists(journalPath)) << "recovering leaves the journal";
}

} // namespace
} // namespace lsn
