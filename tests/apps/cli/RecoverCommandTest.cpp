/*
 * Checks that `lsn recover` turns a recording journal into a courseware file, and that `--list`
 * describes the journals in the state folder. Both tests get their journal from writeJournal,
 * which records through the real journal class and returns the file's bytes, so that damaged
 * copies can be cut or patched from them. The exit code tells the outcomes apart: 0 for a full
 * recovery, 1 for a partial one, 2 for a refusal that writes nothing.
 */
#include "CliRun.h"
#include "apps/cli/Cli.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/RecordingJournal.h"
#include "core/render/PageRenderer.h"
#include "support/TempDir.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::CliRun;
using test::runLsn;

// A journal of a blue stroke over two seconds of voice, synced twice: the
// stroke, then the second second. Gives the file's bytes.
QByteArray writeJournal(const QString& folder, QString* path = nullptr)
{
    JournalHeader header;
    header.programVersion = QStringLiteral("0.1.0");
    header.created = QDateTime(QDate(2026, 12, 14), QTime(9, 30), QTimeZone::utc());
    header.pageSize = QSize(320, 200);
    header.colorIndex = 39;
    header.coursewarePath = QStringLiteral("/课件/第一课.lsn");
    auto journal = RecordingJournal::create(folder, header);
    MemoryStream events, audio;
    AppendRecord(events, 0, PointerMove{20, 50, 0});
    for (qint16 x = 30; x <= 200; x += 10)
        AppendRecord(events, 0, PenPoint{x, 50, 20, 4, 7, 0});
    AppendRecord(events, 0, SecondMark{1000});
    audio.write(QByteArray(AudioPacket::kBytes, '\x11'));
    // The same two streams are passed to both syncs and only grow in between, so the second call
    // sees the first second's data again with the new data behind it.
    journal->sync(events, audio);
    AppendRecord(events, 1, SecondMark{1000});
    audio.write(QByteArray(AudioPacket::kBytes, '\x22'));
    journal->sync(events, audio);
    if (path)
        *path = journal->path();
    // The journal object is still alive here, so what is read must have reached the file through
    // sync and not through a closing step.
    return test::readFile(journal->path());
}

TEST(RecoverCommand, TurnsAJournalIntoACoursewareThePlayerDraws)
{
    test::TempDir dir;
    QString journal;
    const QByteArray bytes = writeJournal(dir.file("state"), &journal);

    const CliRun run = runLsn({"recover", journal, "-o", dir.file("恢复 1.lsn")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("2 s of voice")) << run.out.toStdString();
    TStreamZLibListV3ListV3 courseware;
    ASSERT_EQ(courseware.LoadFromFile(dir.file("恢复 1.lsn")), 1);
    auto page = courseware.Pages[0];
    // The blob is parsed before the voice and the drawing are looked at; a negative result means
    // it could not be read.
    ASSERT_GE(page->ParseBlob(), 0);
    EXPECT_EQ(page->Entry.width(), 320);
    EXPECT_EQ(page->Entry.duration(), 2);
    EXPECT_EQ(page->Entry.title(), QStringLiteral("第 1 节"));
    EXPECT_EQ(page->AudioStream->size(), 2 * AudioPacket::kBytes);
    const QImage drawn = renderPage(page, {});
    // The stroke runs along y 50 from x 20 to x 200, so the first point lies on ink and the
    // second, 100 pixels lower, on bare paper.
    EXPECT_NE(drawn.pixel(100, 50), drawn.pixel(100, 150)) << "the stroke is drawn";

    // A torn last chunk: everything before it is recovered, and the tool says so.
    test::writeFile(dir.file("torn.lsnj"), bytes.left(bytes.size() - 100));
    const CliRun torn = runLsn({"recover", dir.file("torn.lsnj"), "-o", dir.file("torn.lsn")});
    EXPECT_EQ(torn.code, 1);
    EXPECT_TRUE(torn.err.contains("bytes were dropped")) << torn.err.toStdString();
    // The same object is loaded again, so the page is fetched anew from Pages; `page` above came
    // from the first file.
    ASSERT_EQ(courseware.LoadFromFile(dir.file("torn.lsn")), 1);
    ASSERT_GE(courseware.Pages[0]->ParseBlob(), 0);
    // Losing 100 bytes costs the whole second sync: one second of voice is left of the two.
    EXPECT_EQ(courseware.Pages[0]->AudioStream->size(), AudioPacket::kBytes);

    // Refused: nothing is written and the journal stays as it was.
    QByteArray other = bytes;
    // The byte at offset 8 holds the journal's version, which the error message below repeats as
    // 9.
    other[8] = 9;
    test::writeFile(dir.file("other.lsnj"), other);
    const CliRun refused = runLsn({"recover", dir.file("other.lsnj"), "-o", dir.file("o.lsn")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("version 9")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("o.lsn")));
    EXPECT_EQ(test::readFile(dir.file("other.lsnj")), other);

    EXPECT_EQ(runLsn({"recover", journal}).code, 2) << "an output is needed";
    // Writing over the journal being read would destroy the only copy of the recording, so the
    // same path for both is refused, and the bytes are compared afterwards.
    EXPECT_EQ(runLsn({"recover", journal, "-o", journal}).code, 2);
    EXPECT_EQ(test::readFile(journal), bytes);
}

TEST(RecoverCommand, ListsTheJournalsOfTheStateFolder)
{
    test::TempDir dir;
    const QString state = dir.file("state");
    qputenv("LSN_STATE_DIR", state.toLocal8Bit());
    // The test has not created the state folder yet; having nothing to list is still a success.
    const CliRun none = runLsn({"recover", "--list"});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.startsWith("no recording journals")) << none.out.toStdString();

    QString journal;
    const QByteArray bytes = writeJournal(state, &journal);
    // Twenty bytes end inside the header. Such a file gets its own entry marked unreadable, and
    // the command still returns 0 and lists the good journal.
    test::writeFile(state + "/recording-20261214-093100-7.lsnj", bytes.left(20));
    const CliRun run = runLsn({"recover", "--list"});
    // Unset before the assertions, because a failing ASSERT leaves the test at once and the
    // variable would leak into later tests.
    qunsetenv("LSN_STATE_DIR");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 6) << run.out.toStdString();
    // The entry is found by its path, so the order of the two journals does not matter; its
    // details follow on the next three lines.
    const qsizetype at = lines.indexOf(journal);
    ASSERT_GE(at, 0) << run.out.toStdString();
    // The 21 records are one pointer move, 18 pen points (x from 30 to 200 in steps of 10) and two
    // second marks.
    EXPECT_EQ(lines[at + 1], "  page 320 x 200, 2 s of voice, 21 records");
    EXPECT_TRUE(lines[at + 2].contains(QStringLiteral("courseware /课件/第一课.lsn")));
    EXPECT_EQ(lines[at + 3], "  ok");
    EXPECT_TRUE(run.out.contains("unreadable: the journal is cut inside its header"));
}

} // namespace
} // namespace lsn
