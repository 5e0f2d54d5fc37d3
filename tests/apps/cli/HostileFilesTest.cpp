// Small files that ask for unbounded work (see support/HostileFiles), each
// run through the real lsn tool, or the player and then its quit, as a child
// process whose peak memory the kernel reports: every one must end by itself
// with a clear exit status and message, within the memory bound. How fast is
// bench_hostile's question; here a hang guard only turns a hang into a
// failure.
#include "support/HostileFiles.h"

#include "support/MeasuredProcess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <stdexcept>

namespace lsn {
namespace test {

// A failing case is named by its name, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace test

namespace {

using test::HostileCase;
using test::HostileFiles;
using test::MeasuredProcess;
using test::MeasuredRun;

constexpr qint64 kMiB = qint64(1) << 20;
// What any small file may cost the program at most.
constexpr qint64 kMemoryBound = 1536 * kMiB;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Far above the bound: a runaway file fails its case instead of taking the
// machine's memory.
constexpr qint64 kSafetyNet = 2 * kMemoryBound;

// The sanitizer's quarantine of freed memory, set for the child so that what
// it adds to the resident set is known.
constexpr int kQuarantineMiB = 64;

QProcessEnvironment childEnvironment(const test::TempDir& dir, const QStringList& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"run", "config", "data", "home"}) {
        const QString path = dir.file(QStringLiteral("env/") + QString::fromLatin1(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert("XDG_RUNTIME_DIR", dir.file("env/run"));
    env.insert("LSN_CONFIG_DIR", dir.file("env/config"));
    env.insert("XDG_DATA_HOME", dir.file("env/data"));
    env.insert("XDG_STATE_HOME", dir.file("env/data"));
    env.insert("HOME", dir.file("env/home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LSN_PLAYER_TRACE", "1");
    if (kAddressSanitizer) {
        const QString options = env.value("ASAN_OPTIONS");
        // The runtime's own watch on the resident set stands in for the
        // address-space limit of release builds (see runCase).
        env.insert("ASAN_OPTIONS", (options.isEmpty() ? QString() : options + ':') +
                                       QStringLiteral("quarantine_size_mb=%1:hard_rss_limit_mb=%2")
                                           .arg(kQuarantineMiB)
                                           .arg(kSafetyNet / kMiB));
    }
    for (const QString& entry : extra)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return env;
}

MeasuredRun runCase(const HostileCase& c, const HostileCase::Prepared& prepared,
                    const test::TempDir& dir)
{
    const bool player = c.program == HostileCase::Program::Player;
#ifdef LSN_PLAYER_DRIVER
    const QString program = QStringLiteral(LSN_PLAYER_DRIVER);
#else
    const QString program;
#endif
    MeasuredProcess process(player ? program : QStringLiteral(LSN_TOOL), prepared.arguments);
    process.setEnvironment(childEnvironment(dir, prepared.environment));
    // Release builds only: the sanitizers reserve terabytes of address space
    // at start.
    if (!kSanitized)
        process.setAddressSpaceLimit(kSafetyNet);
    process.setHangGuardSeconds(300);
    if (player)
        process.replyOnCue(prepared.cue, "quit\n");
    return process.run();
}

// What the program takes to start and end on nothing hostile: under the
// address sanitizer its runtime's own share of the resident set.
qint64 startCost()
{
    static const qint64 cost = [] {
        test::TempDir dir;
        const QString lesson = dir.file("empty.lsn");
        test::writeFile(lesson, HostileFiles::emptyLesson());
        MeasuredProcess process(QStringLiteral(LSN_TOOL), {QStringLiteral("info"), lesson});
        process.setEnvironment(childEnvironment(dir, {}));
        return process.run().peakRssBytes;
    }();
    return cost;
}

// The bound the measured resident set is held to. Under the address
// sanitizer every byte the program touches brings an eighth of a byte of
// shadow, freed memory waits in the quarantine, and the runtime has a start
// cost of its own: the bound grows by exactly those.
qint64 memoryBound()
{
    if (!kAddressSanitizer)
        return kMemoryBound;
    return kMemoryBound + kMemoryBound / 8 + kQuarantineMiB * kMiB + startCost();
}

// What each case must end with.
struct Expected
{
    int exitCode;
    // Part of what the program says: standard error for the tool, the trace
    // (standard output) for the player. Empty for no check.
    const char* message;
    // The file the tool writes, in the case's folder; empty for none.
    const char* output = "";
};

// Drawing past the page's budget stops there and says so; the picture, the
// PDF or the quit still follow.
constexpr const char* kStopped = "stopped after";

const std::map<std::string, Expected>& expectations()
{
    static const std::map<std::string, Expected> table = {
        {"pen_segments_thumbnail", {0, kStopped, "thumbnail.png"}},
        {"brush_segments_thumbnail", {0, kStopped, "thumbnail.png"}},
        {"pen_segments_page", {0, kStopped, "page.png"}},
        {"brush_segments_page", {0, kStopped, "page.png"}},
        // The quit comes while the page still draws: it ends the drawing.
        {"pen_segments_player", {0, ""}},
        {"region_moves_thumbnail", {0, kStopped, "thumbnail.png"}},
        {"region_moves_page", {0, kStopped, "page.png"}},
        {"region_moves_pdf", {0, kStopped, "lesson.pdf"}},
        {"huge_ellipses_thumbnail", {0, kStopped, "thumbnail.png"}},
        {"page_clears_thumbnail", {0, kStopped, "thumbnail.png"}},
        {"page_clears_pdf", {0, kStopped, "lesson.pdf"}},
        // A spray point costs its burst only: a million of them stay within a
        // page's drawing, and the thumbnail's deadline may or may not end them.
        {"spray_points_thumbnail", {0, "", "thumbnail.png"}},
        {"notes_region_moves_render", {0, kStopped, "page.png"}},
        // The notes are laid on a worker as they open: the quit, which comes
        // meanwhile, ends them.
        {"notes_region_moves_player", {0, ""}},
        {"notes_wide_segments_render", {0, kStopped, "page.png"}},
        {"notes_wide_segments_player", {0, ""}},
        // The claim is checked before anything is read: what came before it
        // is recovered, the chunk is reported as the damage.
        {"journal_claiming_4_gib_recover", {1, "claims more than", "recovered.lsn"}},
        // Listed from its header, the claim reported as the damage.
        {"journal_claiming_4_gib_list", {0, ""}},
        {"journal_path_with_escapes_list", {0, ""}},
    };
    return table;
}

std::string show(const MeasuredRun& run)
{
    // Escaped here too: a failing case must not drive the terminal showing it.
    const auto tail = [](const QByteArray& bytes) {
        std::string text;
        for (const char byte : bytes.right(4000)) {
            if (byte == '\n' || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f)) {
                text += byte;
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(byte));
                text += escaped;
            }
        }
        return text;
    };
    return run.endText().toStdString() + ", peak " + std::to_string(run.peakRssBytes / kMiB) +
           " MiB\n--- stdout (end)\n" + tail(run.out) + "\n--- stderr (end)\n" + tail(run.err);
}

class HostileFile : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileFile, EndsByItselfWithAClearMessageWithinTheMemoryBound)
{
    const HostileCase& c = GetParam();
    const auto found = expectations().find(c.name);
    ASSERT_NE(found, expectations().end()) << "no expectation for " << c.name;
    const Expected& expected = found->second;
    const bool player = c.program == HostileCase::Program::Player;
#ifndef LSN_PLAYER_DRIVER
    if (player)
        GTEST_SKIP() << "built without the player";
#endif
    test::TempDir dir;
    const HostileCase::Prepared prepared = c.prepare(dir.path());

    const MeasuredRun run = runCase(c, prepared, dir);
    ASSERT_TRUE(run.exited) << show(run);
    EXPECT_EQ(run.exitCode, expected.exitCode) << show(run);
    EXPECT_LE(run.peakRssBytes, memoryBound()) << show(run);
    const QByteArray& said = player ? run.out : run.err;
    EXPECT_TRUE(said.contains(expected.message)) << show(run);
    if (*expected.output) {
        EXPECT_GT(QFileInfo(dir.file(QString::fromLatin1(expected.output))).size(), 0) << show(run);
    }
    if (player) {
        EXPECT_TRUE(run.out.contains("lsnPlay: section 1 of 1")) << show(run);
        EXPECT_TRUE(run.out.contains("driver: window closed")) << show(run);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFile, ::testing::ValuesIn(HostileFiles::cases()),
                         [](const auto& row) { return std::string(row.param.name); });

// The thumbnail is still a picture of the page: drawn as far as its budget
// let it, at the size asked for.
TEST(HostileFileOutput, AStoppedThumbnailStillShowsThePageAtItsSize)
{
    test::TempDir dir;
    const HostileCase& c = HostileFiles::cases().front();
    ASSERT_STREQ(c.name, "pen_segments_thumbnail");
    const MeasuredRun run = runCase(c, c.prepare(dir.path()), dir);
    ASSERT_TRUE(run.exited) << show(run);
    const QImage thumbnail(dir.file("thumbnail.png"));
    ASSERT_FALSE(thumbnail.isNull()) << show(run);
    EXPECT_EQ(thumbnail.size(), QSize(256, 128));
    // The first segments ran corner to corner before the budget stopped
    // them; on a busy machine the deadline may come first, even before any
    // segment was drawn.
    if (run.err.contains("of drawing work")) {
        EXPECT_NE(thumbnail.pixel(128, 64), thumbnail.pixel(250, 5)) << show(run);
    }
}

// A lesson of many small hostile pages through each whole-lesson command:
// every page stops at its budget and says so, and the command still ends with
// its output. The pages share what the file's size allows, so the later ones
// stop after less drawing than the first. The CPU time is printed (bench_hostile
// measures 255 pages).
TEST(HostileFileOutput, ManyHostilePagesEachStopAndTheWholeLessonCommandsEnd)
{
    constexpr int kPages = 32;
    const std::map<std::string, const char*> outputs = {
        {"many_pages_render_all", "pages/32.png"},
        {"many_pages_pdf", "lesson.pdf"},
        {"many_pages_video", "lesson.mp4"},
    };
    for (const HostileCase& c : HostileFiles::manyPageCases(kPages)) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const MeasuredRun run = runCase(c, c.prepare(dir.path()), dir);
        ASSERT_TRUE(run.exited) << show(run);
        EXPECT_EQ(run.exitCode, 0) << show(run);
        EXPECT_LE(run.peakRssBytes, memoryBound()) << show(run);
        EXPECT_GT(QFileInfo(dir.file(QString::fromLatin1(outputs.at(c.name)))).size(), 0)
            << show(run);
        EXPECT_EQ(run.err.count("of drawing work"), kPages) << show(run);
        EXPECT_TRUE(run.err.contains("page 1 stopped after 64 million pixels")) << show(run);
        EXPECT_TRUE(run.err.contains(QByteArray("page ") + QByteArray::number(kPages) +
                                     " stopped after 1 million pixels"))
            << show(run);
        std::printf("%s, %d pages of %lld bytes: %.2f s of CPU, %.2f s, peak %lld MiB\n", c.name,
                    kPages, static_cast<long long>(QFileInfo(dir.file("hostile.lsn")).size()),
                    run.cpuSeconds, run.seconds, static_cast<long long>(run.peakRssBytes / kMiB));
    }
}

const HostileCase& caseNamed(const char* name)
{
    const auto& all = HostileFiles::cases();
    const auto it = std::find_if(all.begin(), all.end(), [name](const HostileCase& c) {
        return c.name == std::string(name);
    });
    if (it == all.end())
        throw std::invalid_argument(name);
    return *it;
}

// A listing of one journal: four lines (its path, its page, its start and
// courseware, its state), none with a control byte (C0 or DEL) in it.
void expectPlainListing(const MeasuredRun& run)
{
    ASSERT_TRUE(run.exited) << show(run);
    EXPECT_EQ(run.exitCode, 0) << show(run);
    EXPECT_TRUE(run.out.contains(".lsnj")) << show(run);
    EXPECT_EQ(run.out.count('\n'), 4) << show(run);
    for (const char byte : run.out)
        ASSERT_TRUE(byte == '\n' || (static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f))
            << "control byte " << int(byte) << " in\n"
            << show(run);
}

// Listing reads the headers only: the journal that claims 4 GiB is listed
// with its damage, without reading what it claims.
TEST(HostileFileOutput, AJournalClaimingGigabytesIsListedFromItsHeader)
{
    test::TempDir dir;
    const HostileCase& c = caseNamed("journal_claiming_4_gib_list");
    const MeasuredRun run = runCase(c, c.prepare(dir.path()), dir);
    expectPlainListing(run);
    EXPECT_TRUE(run.out.contains("page 4096 x 2048")) << show(run);
    EXPECT_TRUE(run.out.contains("  damaged")) << show(run);
}

// The courseware path of a journal reaches the terminal with its line break
// and control sequences escaped: it cannot forge a line or retitle the window.
TEST(HostileFileOutput, AJournalsCoursewarePathIsListedWithItsControlBytesEscaped)
{
    test::TempDir dir;
    const HostileCase& c = caseNamed("journal_path_with_escapes_list");
    const MeasuredRun run = runCase(c, c.prepare(dir.path()), dir);
    expectPlainListing(run);
    EXPECT_TRUE(run.out.contains("/home/a/lesson")) << show(run);
}

} // namespace
} // namespace lsn
