#include "core/record/RecordingJournal.h"

#include "CanvasFixture.h"
#include "core/record/CanvasJournal.h"
#include "core/record/JournalReader.h"
#include "core/record/JournalRestore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QtEndian>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lsn {
namespace {

// The creation time is a fixed UTC value, so a test can call this again and compare the result
// with the header it read back. The path mixes Chinese characters and a space to put the text
// encoding to the test.
JournalHeader pageHeader()
{
    JournalHeader header;
    header.programVersion = QStringLiteral("0.1.0");
    header.created = QDateTime::fromMSecsSinceEpoch(1765000000000, QTimeZone::utc());
    header.pageSize = QSize(200, 150);
    header.colorIndex = 12;
    header.coursewarePath = QStringLiteral("/home/老师/课件 1.lsn");
    return header;
}

class JournalTest : public test::CanvasTest
{
protected:
    // A failed creation is reported here but does not end the calling test, so callers check the
    // pointer before using it where they go on to sync.
    std::unique_ptr<RecordingJournal> open()
    {
        QString error;
        auto journal = RecordingJournal::create(folder.file("state"), pageHeader(), &error);
        EXPECT_TRUE(journal) << error.toStdString();
        return journal;
    }

    // After a sync the file restores the canvas's streams exactly.
    void expectRestoresCanvas(RecordingJournal& journal)
    {
        // The ASSERT leaves just this helper, not the test that called it. Syncing has to come
        // before reading, because the file is compared with the streams as they are now.
        ASSERT_TRUE(journal.sync(canvas.eventStream(), canvas.audioStream()))
            << journal.errorString().toStdString();
        const JournalContents read = readJournal(journal.path());
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.tail, JournalTail::Whole);
        EXPECT_EQ(read.events, canvas.eventStream().bytes());
        EXPECT_EQ(read.audio, canvas.audioStream().bytes());
    }

    test::TempDir folder;
};

TEST_F(JournalTest, RestoresTheStreamsOfEverySyncThroughAClearAndARewrite)
{
    canvas.tools().choosePen(PenKind::Ballpoint);
    stroke({{10, 10}, {20, 20}, {30, 25}}); // before recording: normalised at the start
    canvas.startRecording();
    auto journal = open();
    ASSERT_TRUE(journal);
    // In Qt's permission bits the mask 0x0077 covers group and others, so the folder must be open
    // to its owner alone.
    EXPECT_EQ(QFileInfo(folder.file("state")).permissions().toInt() & 0x0077, 0);
    expectRestoresCanvas(*journal);
    // The first sync has nothing to append to and therefore writes a snapshot.
    EXPECT_EQ(journal->snapshotCount(), 1);

    clock.advance(300);
    stroke({{40, 40}, {50, 45}});
    expectRestoresCanvas(*journal);
    // Nothing new writes nothing.
    const qint64 size = QFileInfo(journal->path()).size();
    expectRestoresCanvas(*journal);
    EXPECT_EQ(QFileInfo(journal->path()).size(), size);

    // Without voice yet, clear screen empties the records; what follows in
    // the same second outgrows what was journalled.
    test::ScriptedPrompter prompter;
    ASSERT_TRUE(canvas.clearScreen(prompter));
    canvas.tools().choosePen(PenKind::Ballpoint);
    // Seven points make the new stream longer than the journalled one. Length alone would then
    // look like growth, and appending the difference would join new records to old ones that no
    // longer exist. The expected second snapshot shows that the content is compared too.
    stroke({{60, 60}, {70, 70}, {80, 75}, {90, 80}, {100, 90}, {110, 95}, {120, 100}});
    ASSERT_GT(canvas.eventStream().size(), journal->journalledEventBytes());
    expectRestoresCanvas(*journal);
    EXPECT_EQ(journal->snapshotCount(), 2);

    // The two packets have different fill bytes, so audio chunks that were swapped or repeated
    // would be noticed.
    for (char fill : {'a', 'b'}) {
        clock.advance(1000);
        capture.deliver(fill);
        stroke({{20, 100}, {30, 110}});
        expectRestoresCanvas(*journal);
    }
    EXPECT_EQ(journal->snapshotCount(), 2);
    // Counted from the start: a snapshot, an append, the snapshot after the clear and two appends
    // make five. The sync that had nothing new added none.
    EXPECT_EQ(journal->chunkCount(), 5);

    // A record rewritten in place, without the stream growing or shrinking.
    char& second = canvas.eventStream().mutableData()[4];
    // XOR with a nonzero value is certain to change the byte while the length stays the same, so
    // neither growth nor shrinkage gives the change away.
    second = static_cast<char>(second ^ 0x5A);
    expectRestoresCanvas(*journal);
    EXPECT_EQ(journal->snapshotCount(), 3);

    const JournalContents read = readJournal(journal->path());
    EXPECT_EQ(read.header.pageSize, QSize(200, 150));
    EXPECT_EQ(read.header.colorIndex, 12);
    EXPECT_EQ(read.header.coursewarePath, QStringLiteral("/home/老师/课件 1.lsn"));
    EXPECT_EQ(read.header.programVersion, QStringLiteral("0.1.0"));
    EXPECT_EQ(read.header.created, pageHeader().created);
    EXPECT_EQ(read.chunks, 6);

    // The journal outlives its object until it is discarded.
    const QString path = journal->path();
    journal.reset();
    EXPECT_TRUE(QFile::exists(path));
    auto again = open();
    // Folder and header are the same as before, yet the name must differ, or the new journal would
    // overwrite the one still waiting to be restored.
    EXPECT_NE(again->path(), path);
    EXPECT_TRUE(again->discard());
    EXPECT_FALSE(QFile::exists(again->path()));
}

// The editor's journal lives from the first recording start until the save.
TEST_F(JournalTest, TheCanvasKeepsOneJournalUntilThePageIsSaved)
{
    CanvasJournal journal(folder.file("state"), QStringLiteral("9.9"));
    // A sync with no journal open counts as success, so the caller need not know whether recording
    // has begun.
    EXPECT_TRUE(journal.sync(canvas)) << "nothing to journal before recording";
    EXPECT_FALSE(journal.isOpen());
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.startRecording();
    ASSERT_TRUE(journal.recordingStarted(canvas, QStringLiteral("/课件/a.lsn")));
    const QString path = journal.journal()->path();
    stroke({{10, 10}, {60, 60}});
    canvas.stopRecording();
    ASSERT_TRUE(journal.sync(canvas));
    canvas.startRecording();
    // The second start comes while the journal is still open and must carry on with it. A new file
    // here would leave the first part of the recording in one journal and the rest in another.
    ASSERT_TRUE(journal.recordingStarted(canvas, QStringLiteral("/课件/a.lsn")));
    EXPECT_EQ(journal.journal()->path(), path) << "a continued recording keeps its journal";
    stroke({{10, 60}, {60, 10}});
    ASSERT_TRUE(journal.sync(canvas));

    // Read before saved() is called, since that deletes the file.
    const JournalContents read = readJournal(path);
    EXPECT_EQ(read.events, canvas.eventStream().bytes());
    EXPECT_EQ(read.header.pageSize, QSize(200, 150));
    EXPECT_EQ(read.header.programVersion, QStringLiteral("9.9"));
    EXPECT_EQ(read.header.coursewarePath, QStringLiteral("/课件/a.lsn"));
    journal.saved();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(journal.isOpen());
}

// A disk that refuses a chunk halfway (here: the file size limit) leaves the
// file at the last whole chunk, and the next sync writes what is missing.
TEST(RecordingJournal, AChunkTheDiskRefusedIsCutOffAndWrittenAgain)
{
    test::TempDir folder;
    auto journal = RecordingJournal::create(folder.path(), pageHeader());
    ASSERT_TRUE(journal);
    MemoryStream events, audio;
    events.write(QByteArray(100, 'e'));
    ASSERT_TRUE(journal->sync(events, audio));
    // These bytes are the state the file has to return to after the failed write.
    const QByteArray whole = test::readFile(journal->path());

    audio.write(QByteArray(3 * AudioPacket::kBytes, 'a'));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets the
    // write fail with an error that the journal can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Room for 1000 bytes lets the chunk begin but not finish, which leaves a partial chunk to be
    // cut off. Only the soft limit is lowered, so it can be raised again afterwards.
    limited.rlim_cur = rlim_t(whole.size() + 1000);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The result is kept and checked after limit and handler are restored. The limit holds for the
    // whole process, and a failed check must not leave it in force for other tests.
    const bool synced = journal->sync(events, audio);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(synced);
    EXPECT_FALSE(journal->errorString().isEmpty());
    EXPECT_EQ(test::readFile(journal->path()), whole);
    // The counter must not move on a failed write, or the next sync would take the audio for
    // already written and skip it.
    EXPECT_EQ(journal->journalledAudioBytes(), 0);

    ASSERT_TRUE(journal->sync(events, audio)) << journal->errorString().toStdString();
    const JournalContents read = readJournal(journal->path());
    EXPECT_EQ(read.tail, JournalTail::Whole);
    EXPECT_EQ(read.events, events.bytes());
    EXPECT_EQ(read.audio, audio.bytes());
}

mode_t modeOf(const QString& path)
{
    struct stat status
    {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Journals hold the user's recordings: their folder is closed to others,
// one made open before included, and each journal is the user's alone,
// whatever the umask lets through.
TEST(RecordingJournal, KeepsItsFolderAndFilesPrivate)
{
    test::TempDir dir;
    struct Case
    {
        const char* name;
        int existingMode; // -1: the folder is made by the journal
    };
    const Case cases[] = {
        {"made", -1}, {"open to all", 0777}, {"readable", 0755}, {"closed", 0700}};
    struct OpenMask
    {
        mode_t saved = ::umask(0);
        ~OpenMask() { ::umask(saved); }
    } openMask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString state = dir.file(QString::fromLatin1(c.name) + "/state");
        if (c.existingMode >= 0) {
            ASSERT_TRUE(QDir().mkpath(state));
            ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), mode_t(c.existingMode)), 0);
        }
        QString error;
        auto journal = RecordingJournal::create(state, pageHeader(), &error);
        ASSERT_TRUE(journal) << error.toStdString();
        EXPECT_EQ(modeOf(state), 0700u);
        EXPECT_EQ(modeOf(journal->path()), 0600u);
    }
}

// A journal of a snapshot and two appends, and where each chunk begins.
struct SampleJournal
{
    QByteArray bytes;
    // Offsets into bytes. The first is also the length of the file header, as nothing but the
    // header precedes it.
    std::vector<qint64> chunkStarts;
    QByteArray eventsAfterFirst, eventsAfterAll, audioAfterAll;
};

// Step 0 writes events alone, and steps 1 and 2 add a line of events and one audio packet each.
// The journal file is discarded at the end, so the folder is left free for the copies a test makes
// from the bytes.
SampleJournal sampleJournal(const QString& folder)
{
    SampleJournal sample;
    auto journal = RecordingJournal::create(folder, pageHeader());
    MemoryStream events, audio;
    events.write(QByteArray("first records"));
    for (int step = 0; step < 3; ++step) {
        if (step > 0) {
            events.write(QByteArray("more records ") + QByteArray::number(step));
            audio.write(QByteArray(AudioPacket::kBytes, char('0' + step)));
        }
        // The size before a sync is the offset at which that sync's chunk will begin.
        sample.chunkStarts.push_back(QFileInfo(journal->path()).size());
        journal->sync(events, audio);
        if (step == 0)
            sample.eventsAfterFirst = events.bytes();
    }
    sample.eventsAfterAll = events.bytes();
    sample.audioAfterAll = audio.bytes();
    sample.bytes = test::readFile(journal->path());
    journal->discard();
    return sample;
}

TEST(JournalReader, RefusesOrCutsDamagedFilesAndLeavesThemAlone)
{
    test::TempDir folder;
    const SampleJournal sample = sampleJournal(folder.file("made"));
    const qint64 first = sample.chunkStarts[0], second = sample.chunkStarts[1],
                 third = sample.chunkStarts[2];
    struct Case
    {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
        JournalProblem problem;
        JournalTail tail;
        QByteArray events; // what is restored
        qint64 dropped;
    };
    const auto flip = [](qint64 at) {
        return [at](QByteArray b) {
            b[at] = static_cast<char>(b[at] ^ 0x01);
            return b;
        };
    };
    const auto cut = [](qint64 size) { return [size](QByteArray b) { return b.left(size); }; };
    const qint64 total = sample.bytes.size();
    const std::vector<Case> cases = {
        {"whole", [](QByteArray b) { return b; }, JournalProblem::None, JournalTail::Whole,
         sample.eventsAfterAll, 0},
        {"empty", cut(0), JournalProblem::Empty, JournalTail::Whole, {}, 0},
        {"cut in the magic", cut(5), JournalProblem::HeaderCut, JournalTail::Whole, {}, 0},
        {"cut in the header", cut(first - 3), JournalProblem::HeaderCut, JournalTail::Whole, {}, 0},
        {"another file",
         [](QByteArray b) { return b.replace(0, 4, "%PDF"); },
         JournalProblem::NotAJournal,
         JournalTail::Whole,
         {},
         0},
        {"another version",
         [](QByteArray b) {
             qToLittleEndian<quint32>(2, b.data() + 8);
             return b;
         },
         JournalProblem::OtherVersion,
         JournalTail::Whole,
         {},
         0},
        {"header CRC", flip(first - 1), JournalProblem::HeaderDamaged, JournalTail::Whole, {}, 0},
        {"cut mid-chunk", cut(total - 7), JournalProblem::None, JournalTail::CutChunk,
         sample.eventsAfterFirst + "more records 1", total - 7 - third},
        {"cut in a chunk header", cut(third + 3), JournalProblem::None, JournalTail::CutChunk,
         sample.eventsAfterFirst + "more records 1", 3},
        {"CRC mismatch", flip(second + 20), JournalProblem::None, JournalTail::BadCrc,
         sample.eventsAfterFirst, total - second},
        {"length past the end",
         [&](QByteArray b) {
             qToLittleEndian<quint32>(0x7FFFFFF0, b.data() + second + 4);
             return b;
         },
         JournalProblem::None, JournalTail::CutChunk, sample.eventsAfterFirst, total - second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name) + ".lsnj");
        const QByteArray damaged = c.damage(sample.bytes);
        test::writeFile(path, damaged);
        const JournalContents read = readJournal(path);
        EXPECT_EQ(read.problem, c.problem) << read.error.toStdString();
        EXPECT_EQ(read.tail, c.tail);
        EXPECT_EQ(read.events, c.events);
        EXPECT_EQ(read.droppedBytes, c.dropped);
        EXPECT_EQ(read.error.isEmpty(),
                  c.problem == JournalProblem::None && c.tail == JournalTail::Whole);
        if (c.problem == JournalProblem::OtherVersion) {
            EXPECT_TRUE(read.error.contains("version 2")) << read.error.toStdString();
        }
        // The headers alone tell the same, but for what only a CRC shows.
        const JournalOutline outline = outlineJournal(path);
        EXPECT_EQ(outline.problem, read.problem);
        if (c.tail != JournalTail::BadCrc) {
            EXPECT_EQ(outline.error, read.error);
            EXPECT_EQ(outline.tail, read.tail);
            EXPECT_EQ(outline.eventBytes, read.events.size());
            EXPECT_EQ(outline.audioBytes, read.audio.size());
            EXPECT_EQ(outline.chunks, read.chunks);
            EXPECT_EQ(outline.droppedBytes, read.droppedBytes);
        } else {
            EXPECT_EQ(outline.tail, JournalTail::Whole);
        }
        EXPECT_EQ(test::readFile(path), damaged);
    }
}

// The peak resident memory of this process so far.
qint64 peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// A chunk claiming more than a page holds, in a file that has every byte it
// claims (a sparse file: no disk is used), is refused before any of its
// payload is read, by the reader and by the outline alike.
TEST(JournalReader, RefusesAChunkPastAPagesBudgetBeforeReadingIt)
{
    test::TempDir folder;
    const SampleJournal sample = sampleJournal(folder.file("made"));
    const QByteArray header = sample.bytes.left(sample.chunkStarts[0]);
    struct Case
    {
        const char* name;
        QByteArray before; // the journal the chunk follows
        quint8 kind;
        quint32 payload;
        quint32 eventBytes;
        QByteArray events; // what is restored
    };
    const quint32 budget = quint32(kPageExpandBudget);
    const std::vector<Case> cases = {
        {"4 GiB of records", header, JournalFormat::kSnapshot, 0xFFFFFFF0u, 0xFFFFFFE0u, {}},
        {"voice past a page's seconds",
         header,
         JournalFormat::kSnapshot,
         quint32(kMaxPageVoiceBytes) + 9,
         0,
         {}},
        // The budget counts what the chunk adds to what came before it.
        {"an append past the budget", sample.bytes, JournalFormat::kAppend, budget - 100,
         budget - 200, sample.eventsAfterAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name) + ".lsnj");
        QByteArray bytes = c.before;
        char head[12] = {char(c.kind)};
        qToLittleEndian<quint32>(c.payload, head + 4);
        qToLittleEndian<quint32>(c.eventBytes, head + 8);
        bytes.append(head, sizeof head);
        test::writeFile(path, bytes);
        const qint64 size =
            c.before.size() + JournalFormat::kChunkHeaderSize + c.payload + JournalFormat::kCrcSize;
        ASSERT_TRUE(QFile::resize(path, size));

        const qint64 peakBefore = peakResidentBytes();
        const JournalContents read = readJournal(path);
        const JournalOutline outline = outlineJournal(path);
        EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.tail, JournalTail::TooLarge);
        EXPECT_EQ(read.events, c.events);
        EXPECT_EQ(read.droppedBytes, size - c.before.size());
        EXPECT_TRUE(read.error.contains("more than a page holds")) << read.error.toStdString();
        EXPECT_EQ(outline.tail, JournalTail::TooLarge);
        EXPECT_EQ(outline.eventBytes, c.events.size());
        EXPECT_EQ(outline.error, read.error);
    }
}

// At start-up the editor reads only the journals' headers until the user
// says yes; then the newest is read within a page's budget.
TEST(JournalRestore, OffersAJournalClaimingGigabytesWithinAPagesMemory)
{
    test::TempDir folder;
    const QString state = folder.file("state");
    const SampleJournal sample = sampleJournal(state);
    const QString path = state + "/recording-20261214-090000-2.lsnj";
    QByteArray bytes = sample.bytes;
    char head[12] = {char(JournalFormat::kAppend)};
    qToLittleEndian<quint32>(0xFFFFFFF0u, head + 4);
    bytes.append(head, sizeof head);
    test::writeFile(path, bytes);
    ASSERT_TRUE(QFile::resize(path, qint64(sample.bytes.size()) + 8 + 0xFFFFFFF0u + 4));

    const qint64 peakBefore = peakResidentBytes();
    test::ScriptedPrompter no;
    no.yesNoAnswers = {false};
    EXPECT_FALSE(JournalRestore(state, no).offer());
    EXPECT_EQ(no.questions, QStringList{restoreRecordingQuestion()});
    test::ScriptedPrompter yes;
    yes.yesNoAnswers = {true};
    const auto restored = JournalRestore(state, yes).offer();
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->page->EventStream->bytes(), sample.eventsAfterAll);
    ASSERT_EQ(yes.messages.size(), 1u);
    EXPECT_TRUE(yes.messages[0].text.contains(QStringLiteral("已丢弃")));
}

TEST(JournalRestore, AsksForTheNewestAndKeepsWhatItCannotRestore)
{
    test::TempDir folder;
    const QString state = folder.file("state");
    const SampleJournal sample = sampleJournal(state);
    const QString older = state + "/recording-20261201-080000-1.lsnj";
    const QString newest = state + "/recording-20261214-090000-2.lsnj";
    const QString damaged = state + "/recording-20261213-090000-3.lsnj";
    const QString nothing = state + "/recording-20261214-100000-4.lsnj";
    // The four copies differ in where they end: after the first snapshot, 5 bytes before the end
    // of the third chunk, inside the version number, and right after the header. The last has the
    // latest name but no chunk, so it must not be the one offered.
    test::writeFile(older, sample.bytes.left(sample.chunkStarts[1]));
    test::writeFile(newest, sample.bytes.left(sample.bytes.size() - 5));
    test::writeFile(damaged, sample.bytes.left(10));
    test::writeFile(nothing, sample.bytes.left(sample.chunkStarts[0]));

    test::ScriptedPrompter no;
    no.yesNoAnswers = {false};
    // Declining must lose nothing: the restorable journals and the damaged one stay for the next
    // start. The damaged file is reported even though the user says no.
    EXPECT_FALSE(JournalRestore(state, no).offer());
    EXPECT_EQ(no.questions, QStringList{restoreRecordingQuestion()});
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_TRUE(no.messages[0].text.contains(QStringLiteral("文件头不完整")));
    EXPECT_TRUE(no.messages[0].text.contains(damaged));
    EXPECT_TRUE(QFile::exists(older) && QFile::exists(newest) && QFile::exists(damaged));
    EXPECT_FALSE(QFile::exists(nothing)); // held nothing to lose

    test::ScriptedPrompter yes;
    yes.yesNoAnswers = {true};
    const auto restored = JournalRestore(state, yes).offer();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->journalPath, newest);
    EXPECT_EQ(restored->header.pageSize, QSize(200, 150));
    EXPECT_EQ(restored->page->Entry.width(), 200);
    EXPECT_EQ(restored->page->Entry.colorIndex(), 12);
    // The newest file lost its third chunk, so the snapshot and the first append remain: two
    // pieces of events and one audio packet.
    EXPECT_EQ(restored->page->EventStream->bytes(), sample.eventsAfterFirst + "more records 1");
    EXPECT_EQ(restored->page->AudioStream->size(), AudioPacket::kBytes);
    ASSERT_EQ(yes.messages.size(), 2u); // the damaged one again, then the dropped tail
    EXPECT_TRUE(yes.messages[1].text.contains(QStringLiteral("已丢弃")));
    // Restoring does not delete the journal. It goes only with the explicit discard below, so a
    // failure in between costs nothing.
    EXPECT_TRUE(QFile::exists(newest));
    ManualTickSource clock;
    DrawCanvas canvas(clock);
    canvas.loadPage(restored->page);
    // One restored audio packet counts as one recorded second.
    EXPECT_EQ(canvas.recordedSeconds(), 1);
    EXPECT_EQ(canvas.surface().size(), QSize(200, 150));
    EXPECT_TRUE(JournalRestore::discardJournal(newest));
    EXPECT_FALSE(QFile::exists(newest));
}

} // namespace
} // namespace lsn
