#include "CliRun.h"
#include "apps/cli/Cli.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/JournalReader.h"
#include "core/record/RecordingJournal.h"
#include "core/render/PageRenderer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    const CliRun none = runLsn({"recover", "--list"});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.startsWith("no recording journals")) << none.out.toStdString();

    QString journal;
    const QByteArray bytes = writeJournal(state, &journal);
    test::writeFile(state + "/recording-20261214-093100-7.lsnj", bytes.left(20));
    const CliRun run = runLsn({"recover", "--list"});
    qunsetenv("LSN_STATE_DIR");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 6) << run.out.toStdString();
    const qsizetype at = lines.indexOf(journal);
    ASSERT_GE(at, 0) << run.out.toStdString();
    EXPECT_EQ(lines[at + 1], QStringLiteral("  page 320 x 200, 2 s of voice, %1 bytes of records")
                                 .arg(readJournal(journal).events.size()));
    EXPECT_TRUE(lines[at + 2].contains(QStringLiteral("courseware /课件/第一课.lsn")));
    EXPECT_EQ(lines[at + 3], "  ok by its lengths (recovery checks the CRCs)");
    EXPECT_TRUE(run.out.contains("unreadable: the journal is cut inside its header"));
}

// What a journal's strings may hold, printed by the listing as escapes: the
// courseware path and the journal's own file name may not reach the
// terminal's control sequences.
TEST(RecoverCommand, ListsJournalStringsWithTheirControlBytesEscaped)
{
    test::TempDir dir;
    const QString state = dir.file("state");
    JournalHeader header;
    header.pageSize = QSize(320, 200);
    header.coursewarePath = QStringLiteral("/课件/a\nfake line\x1b]0;title\x07\x1b[2J\u009b.lsn");
    auto journal = RecordingJournal::create(state, header);
    ASSERT_TRUE(journal);
    const QString hostileName = state + QStringLiteral("/recording-\x1b[31m\r.lsnj");
    ASSERT_TRUE(QFile::copy(journal->path(), hostileName));

    qputenv("LSN_STATE_DIR", state.toLocal8Bit());
    const CliRun run = runLsn({"recover", "--list"});
    qunsetenv("LSN_STATE_DIR");
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(test::terminalSafe(run.out)) << run.out.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral(
                  "courseware /课件/a\\nfake line\\x1b]0;title\\x07\\x1b[2J\\u009b.lsn")),
              2)
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(state + QStringLiteral("/recording-\\x1b[31m\\r.lsnj\n")))
        << run.out.toStdString();

    const CliRun refused = runLsn({"recover", hostileName + "\x1b", "-o", dir.file("o.lsn")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("\\x1b[31m\\r.lsnj\\x1b: no such journal"))
        << refused.err.toStdString();
}

// One run of the built tool as a child process: its exit, what it printed
// and its peak resident memory, measured by the kernel when it ended.
struct ChildRun
{
    int code = -1;
    qint64 peakBytes = 0;
    QByteArray out, err;
};

ChildRun runTool(const QStringList& args, const test::TempDir& dir)
{
    std::vector<QByteArray> words{QByteArray(LSN_TOOL)};
    for (const QString& arg : args)
        words.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray outName = QFile::encodeName(dir.file("child.out"));
    const QByteArray errName = QFile::encodeName(dir.file("child.err"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // A reader that trusts the length fails here rather than taking the
        // machine's memory (the sanitizers reserve address space of their own).
        const rlimit limit{rlim_t(3) << 30, rlim_t(3) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakBytes = qint64(usage.ru_maxrss) * 1024;
    run.out = test::readFile(dir.file("child.out"));
    run.err = test::readFile(dir.file("child.err"));
    return run;
}

// A journal whose chunk claims 4 GiB, which the sparse file really has, run
// through the real tool: recovering and listing it end with a clear message
// and a peak memory far below what the chunk claims.
TEST(RecoverCommand, AChunkClaimingGigabytesCostsThePageBudgetAtMost)
{
    test::TempDir dir;
    const QString state = dir.file("state");
    QString journal;
    const QByteArray bytes = writeJournal(state, &journal);
    QByteArray claiming = bytes;
    char head[12] = {char(JournalFormat::kAppend)};
    qToLittleEndian<quint32>(0xFFFFFFF0u, head + 4);
    claiming.append(head, sizeof head);
    test::writeFile(journal, claiming);
    ASSERT_TRUE(QFile::resize(journal, qint64(bytes.size()) + 8 + 0xFFFFFFF0u + 4));

    // Well above the tool's own footprint, sanitizers' shadow memory included,
    // and a small part of what trusting the length costs.
    constexpr qint64 kBound = qint64(768) << 20;
    struct Case
    {
        const char* name;
        QStringList args;
        int code;
        QByteArray message; // on standard error, or for the listing on standard output
    };
    const Case cases[] = {
        {"recover",
         {"recover", journal, "-o", dir.file("out.lsn")},
         1,
         "a chunk claims more than a page holds"},
        {"list", {"recover", "--list"}, 0, "damaged: a chunk claims more than a page holds"},
    };
    qputenv("LSN_STATE_DIR", state.toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runTool(c.args, dir);
        EXPECT_EQ(run.code, c.code) << run.err.constData();
        EXPECT_TRUE((c.code == 0 ? run.out : run.err).contains(c.message))
            << run.out.constData() << run.err.constData();
        EXPECT_GT(run.peakBytes, 0);
        EXPECT_LT(run.peakBytes, kBound) << run.peakBytes / (1 << 20) << " MiB";
        std::cout << "[ measure  ] lsn " << c.name << ": peak " << run.peakBytes / (1 << 20)
                  << " MiB\n";
    }
    qunsetenv("LSN_STATE_DIR");
    // What came before the damage is recovered.
    TStreamZLibListV3ListV3 courseware;
    ASSERT_EQ(courseware.LoadFromFile(dir.file("out.lsn")), 1);
    ASSERT_GE(courseware.Pages[0]->ParseBlob(), 0);
    EXPECT_EQ(courseware.Pages[0]->AudioStream->size(), 2 * AudioPacket::kBytes);
}

} // namespace
} // namespace lsn
