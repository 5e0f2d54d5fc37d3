#include "apps/cli/Cli.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace lsn {
namespace {

struct PlayRun
{
    int code;
    QString out;
    QString err;
};

PlayRun runLsnPlay(const QStringList& args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = cli::run(args, outStream, errStream);
    return {code, out, err};
}

// `lsn play` on a machine without a sound server: the page still plays, at
// its own pace, and ends.
class PlayCommand : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        noServer_ = new test::TempDir;
        // The variable belongs to the whole process and stays set after the suite. The path lies
        // in a folder made just now, so connecting to it must fail.
        qputenv("PULSE_SERVER", ("unix:" + noServer_->file("nothing-listens-here")).toLocal8Bit());
    }
    static void TearDownTestSuite() { delete noServer_; }

    // Two seconds: a stroke at once, a second stroke a second later.
    void SetUp() override
    {
        MemoryStream events;
        // Both strokes run from x 20 to x 80, the first at y 20 and the second at y 60, so the
        // tests look for ink halfway along, at x 50.
        AppendRecord(events, 0, PointerMove{20, 20, 0});
        AppendRecord(events, 0, PenPoint{80, 20, 0, 4, 0, 0});
        AppendRecord(events, 0, SecondMark{1000});
        AppendRecord(events, 1, PointerMove{20, 60, 0});
        AppendRecord(events, 1, PenPoint{80, 60, 0, 4, 0, 0});
        test::CoursewareBuilder builder;
        builder.page(QStringLiteral("第一节"), 120, 90)
            .events(events.bytes())
            .audio(test::noiseBytes(2 * AudioPacket::kBytes))
            .duration(2);
        ASSERT_TRUE(builder.save(dir.file("lesson.lsn")));
    }

    test::TempDir dir;

private:
    static inline test::TempDir* noServer_ = nullptr;
};

bool inked(const QImage& frame, int x, int y)
{
    return qGray(frame.pixel(x, y)) < 128;
}

TEST_F(PlayCommand, PlaysThePageSilentlyAndWritesAFrameEachSecond)
{
    const QString frames = dir.file("frames");
    const PlayRun run = runLsnPlay({"play", dir.file("lesson.lsn"), "--frames", frames});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("播放设备打开失败，请检查播放设备及驱动是否正常（错误代码 2）。")));
    EXPECT_TRUE(run.out.startsWith("second 0/2\nsecond 1/2\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("page ended at second")) << run.out.toStdString();

    // The second stroke comes a second in; the first right at the start.
    const QImage first(QDir(frames).filePath("0.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(inked(first, 50, 60));
    EXPECT_TRUE(inked(QImage(QDir(frames).filePath("1.png")), 50, 20));
    const QStringList written = QDir(frames).entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_GE(written.size(), 2);
    const QImage last(QDir(frames).filePath(written.last()));
    EXPECT_TRUE(inked(last, 50, 20));
    EXPECT_TRUE(inked(last, 50, 60));
}

TEST_F(PlayCommand, RejectsWhatCannotBePlayed)
{
    const QStringList cases[] = {
        {"play"},
        {"play", dir.file("lesson.lsn"), "--page", "x"},
        {"play", dir.file("lesson.lsn"), "--page", "2"},
        {"play", dir.file("missing.lsn")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const PlayRun run = runLsnPlay(args);
        EXPECT_EQ(run.code, cli::kExitBadInput);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
} // namespace lsn
