/*
 * Runs export-video on a small two-page lesson and checks the exit code, the printed lines and the
 * output file. The fixture saves the lesson and a damaged copy into a temporary folder before each
 * test, so no test sees another's output. One test follows two successful exports to the same
 * path; the other feeds a table of bad arguments and files, each of which must be refused without
 * creating the output.
 */
#include "CliRun.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

// `lsn export-video` in process: the command line around the video export.
namespace lsn::test {
namespace {

class ExportVideoCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first page gets events, the last of them at 1. The summaries below depend on
        // this: 0:01 for both pages, 0:00 for page 2 alone.
        MemoryStream events;
        AppendRecord(events, 0, PointerMove{10, 10, 0});
        AppendRecord(events, 1, PenPoint{100, 60, 300, 4, 16, 0});
        CoursewareBuilder builder;
        builder.page(QStringLiteral("第 1 节"), 120, 80).events(events.bytes());
        builder.page(QStringLiteral("第 2 节"), 120, 80);
        lesson = dir.file("课件.lsn");
        ASSERT_TRUE(builder.save(lesson));
        // Cut to its first 300 bytes, so this file exists and opens but fails later than
        // missing.lsn does.
        writeFile(dir.file("damaged.lsn"), builder.bytes().left(300));
    }

    TempDir dir;
    QString lesson;
};

TEST_F(ExportVideoCommand, WritesTheLessonWithAProgressLine)
{
    const QString out = dir.file("课件.mp4");
    const CliRun run = runLsn({"export-video", lesson, "--fps", "5", "-o", out});
    ASSERT_EQ(run.code, cli::kExitOk) << qPrintable(run.err);
    EXPECT_TRUE(run.out.startsWith(out + ": 2 pages, 0:01, 120 x 80 at 5 frames per second"))
        << qPrintable(run.out);
    EXPECT_TRUE(run.err.contains("\rexporting ") && run.err.contains("100%"))
        << qPrintable(run.err);
    QFile video(out);
    ASSERT_TRUE(video.open(QIODevice::ReadOnly));
    // An MP4 file starts with a four-byte box size, then the box type, so the type is bytes 4 to
    // 7.
    EXPECT_EQ(video.read(8).mid(4), "ftyp"); // an MP4 file

    // Writes to the same path again, so an existing output must not stop the export. 64 x 48 is 4
    // to 3 while the page is 3 to 2, and the size must still be reported as asked.
    const CliRun one =
        runLsn({"export-video", lesson, "--page", "2", "--size", "64x48", "-o", out});
    ASSERT_EQ(one.code, cli::kExitOk) << qPrintable(one.err);
    EXPECT_TRUE(one.out.contains("1 page, 0:00, 64 x 48")) << qPrintable(one.out);
}

TEST_F(ExportVideoCommand, RefusesBadInputWithOneLine)
{
    struct Case
    {
        QStringList args;
        const char* says;
    };
    const QString out = dir.file("out.mp4");
    // The size 8x8 and 99999x100 are well formed but out of range, and get the same message as the
    // malformed 640. The nan row matters because comparisons with nan are false, so a bare test
    // for "zero or less" would let it through.
    const Case cases[] = {
        {{lesson}, "give the output with -o"},
        {{lesson, "-o", "-"}, "not to standard output"},
        {{lesson, "-o", lesson}, "may not be the courseware itself"},
        {{lesson, "--page", "3", "-o", out}, "no page 3 (the courseware has 2 pages)"},
        {{lesson, "--page", "0", "-o", out}, "no page 0"},
        {{lesson, "--fps", "0", "-o", out}, "--fps takes 1 to 60"},
        {{lesson, "--fps", "ten", "-o", out}, "--fps takes a number of frames"},
        {{lesson, "--size", "640", "-o", out}, "--size takes WIDTHxHEIGHT"},
        {{lesson, "--size", "8x8", "-o", out}, "--size takes WIDTHxHEIGHT"},
        {{lesson, "--size", "99999x100", "-o", out}, "--size takes WIDTHxHEIGHT"},
        {{lesson, "--scale", "0", "-o", out}, "--scale takes a factor"},
        {{lesson, "--scale", "nan", "-o", out}, "--scale takes a factor"},
        {{lesson, "--size", "64x48", "--scale", "2", "-o", out}, "either --size or --scale"},
        {{dir.file("missing.lsn"), "-o", out}, "missing.lsn"},
        {{dir.file("damaged.lsn"), "-o", out}, "damaged.lsn"},
        {{lesson, "-o", dir.file("no folder/out.mp4")}, "no folder/out.mp4"},
    };
    for (const Case& c : cases) {
        const CliRun run = runLsn(QStringList{"export-video"} + c.args);
        EXPECT_EQ(run.code, cli::kExitBadInput) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says)))
            << qPrintable(c.args.join(' ')) << ": " << qPrintable(run.err);
        // Nearly all rows share this path, so a file left by one row would also fail the rows
        // after it.
        EXPECT_FALSE(QFile::exists(out)) << qPrintable(c.args.join(' '));
    }
}

} // namespace
} // namespace lsn::test
