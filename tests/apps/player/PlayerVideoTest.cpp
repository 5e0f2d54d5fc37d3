/*
 * Runs the export action with its answers prepared beforehand, then checks the messages and the
 * files written. A yes to the question exports the whole lesson, a no the current section. The
 * trigger returns only when the export has ended, so results can be read on the next line, and
 * anything meant to happen during the export has to be queued before it.
 */
#include "PlayerWindowSupport.h"
#include "support/CoursewareBuilder.h"

#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

// "导出视频..." in the player's window: the lesson or its current section, on
// a worker thread while the playback goes on.
namespace lsn::test {
namespace {

using player::TPlay2Form;

// Both sections are equally long, so one of them makes a clearly smaller video than the whole. The
// length is narrowed to qint16 and must stay below 32768 seconds.
QString lesson(const TempDir& dir, int voiceSeconds)
{
    CoursewareBuilder builder;
    for (const char* title : {"第 1 节", "第 2 节"})
        builder.page(QString::fromUtf8(title), 240, 160)
            .events(penEvents(12, 30))
            .audio(voice(voiceSeconds))
            .duration(qint16(voiceSeconds));
    const QString path = dir.file(QStringLiteral("video.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

// An MP4 file opens with a four-byte box length followed by the type "ftyp", so the first four
// bytes are dropped. A missing or shorter file gives false.
bool isMp4(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8).mid(4) == "ftyp";
}

TEST(PlayerVideo, ExportsTheLessonOrTheSectionWhilePlaying)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir, 2));
    ASSERT_TRUE(f.window->isPlaying());

    const QString whole = f.dir.file(QStringLiteral("整课.mp4"));
    f.prompter.yesNoAnswers = {true};
    f.files.answers = {whole};
    f.action("actExportVideo")->trigger();
    EXPECT_EQ(f.messageTexts(), QStringList{QStringLiteral("视频已导出：") + whole});
    EXPECT_TRUE(isMp4(whole));
    EXPECT_TRUE(f.window->isPlaying());

    // Without a suffix the file gets .mp4.
    f.prompter.yesNoAnswers = {false};
    f.files.answers = {f.dir.file(QStringLiteral("one"))};
    f.action("actExportVideo")->trigger();
    EXPECT_TRUE(f.files.proposedNames.back().endsWith(QStringLiteral("第1节.mp4")))
        << qPrintable(f.files.proposedNames.back());
    EXPECT_TRUE(isMp4(f.dir.file(QStringLiteral("one.mp4"))));
    EXPECT_LT(QFile(f.dir.file(QStringLiteral("one.mp4"))).size(), QFile(whole).size());

    // A cancelled file dialog exports nothing.
    f.prompter.yesNoAnswers = {true};
    // The earlier exports have used up the file answers, so the dialog returns an empty name; the
    // message count stays at two.
    f.action("actExportVideo")->trigger();
    EXPECT_EQ(f.messageTexts().size(), 2);
}

TEST(PlayerVideo, CancellingTheProgressLeavesNoFile)
{
    PlayerFixture f;
    // Long enough that the export is still running when the dialog is cancelled.
    f.window->openCourseware(lesson(f.dir, 1800));
    const QString out = f.dir.file(QStringLiteral("cancelled.mp4"));
    f.prompter.yesNoAnswers = {true};
    f.files.answers = {out};
    // Queued before the trigger, this runs in the event loop that turns inside the export, when
    // the progress dialog exists. A failed assertion leaves only the lambda.
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* progress = f.window->findChild<QProgressDialog*>("videoExportProgress");
        ASSERT_NE(progress, nullptr);
        progress->cancel();
    });
    f.action("actExportVideo")->trigger();
    EXPECT_EQ(f.messageTexts(), QStringList{QStringLiteral("已取消导出视频。")});
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
} // namespace lsn::test
