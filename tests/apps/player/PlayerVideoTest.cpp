#include "PlayerWindowSupport.h"
#include "support/CoursewareBuilder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

// "导出视频..." in the player's window: the lesson or its current section, in
// a background job while the playback goes on. The menu item returns at once;
// the result comes as a message when the job has finished.
namespace lsn::test {
namespace {

using player::TPlay2Form;

// Each section draws one record a second for as long as its voice lasts, so a
// section is still the current one until its voice has run out.
QString lesson(const TempDir& dir, int voiceSeconds)
{
    CoursewareBuilder builder;
    for (const char* title : {"第 1 节", "第 2 节"})
        builder.page(QString::fromUtf8(title), 240, 160)
            .events(penEvents(std::min(voiceSeconds, 60), 1000))
            .audio(voice(voiceSeconds))
            .duration(qint16(voiceSeconds));
    const QString path = dir.file(QStringLiteral("video.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

// Files named after `stem` in `dir`, hidden ones (a half-written video) too.
QStringList filesNamed(const TempDir& dir, const QString& stem)
{
    return QDir(dir.path())
        .entryList({QLatin1Char('*') + stem + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

bool goneOrHidden(const QPointer<QProgressDialog>& dialog)
{
    const QProgressDialog* shown = dialog.data();
    return shown == nullptr || !shown->isVisible();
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
    // Sections long enough that the lesson still plays when both exports
    // are done, also on a slow machine.
    f.window->openCourseware(lesson(f.dir, 12));
    ASSERT_TRUE(f.window->isPlaying());

    const QString whole = f.dir.file(QStringLiteral("整课.mp4"));
    f.prompter.yesNoAnswers = {true};
    f.files.answers = {whole};
    f.action("actExportVideo")->trigger();
    EXPECT_NE(f.window->findChild<QProgressDialog*>("videoExportProgress"), nullptr);
    EXPECT_TRUE(f.window->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return f.messageTexts().size() == 1; }));
    EXPECT_EQ(f.messageTexts(), QStringList{QStringLiteral("视频已导出：") + whole});
    EXPECT_TRUE(isMp4(whole));
    EXPECT_TRUE(f.window->isPlaying());

    // Without a suffix the file gets .mp4. The section proposed is the one
    // playing, which on a slow machine may be the second by now.
    f.prompter.yesNoAnswers = {false};
    f.files.answers = {f.dir.file(QStringLiteral("one"))};
    const int playing = f.window->currentSection();
    f.action("actExportVideo")->trigger();
    ASSERT_TRUE(waitUntil([&] { return f.messageTexts().size() == 2; }));
    EXPECT_TRUE(
        f.files.proposedNames.back().endsWith(QStringLiteral("第%1节.mp4").arg(playing + 1)))
        << qPrintable(f.files.proposedNames.back());
    EXPECT_TRUE(isMp4(f.dir.file(QStringLiteral("one.mp4"))));
    EXPECT_LT(QFile(f.dir.file(QStringLiteral("one.mp4"))).size(), QFile(whole).size());

    // A cancelled file dialog exports nothing (the last export's dialog may
    // still wait for its deferred deletion, closed).
    f.prompter.yesNoAnswers = {true};
    f.action("actExportVideo")->trigger();
    EXPECT_TRUE(goneOrHidden(f.window->findChild<QProgressDialog*>("videoExportProgress")));
    EXPECT_EQ(f.messageTexts().size(), 2);
}

// Starts exporting a lesson long enough to be still running when the test
// stops it, to `name`.mp4, and waits until some of it is written, so that
// there is a half-made file to remove. Null when it did not get that far.
QPointer<QProgressDialog> startLongExport(PlayerFixture& f, const QString& name)
{
    f.window->openCourseware(lesson(f.dir, 1800));
    f.prompter.yesNoAnswers = {true};
    f.files.answers = {f.dir.file(name + QStringLiteral(".mp4"))};
    f.action("actExportVideo")->trigger();
    QPointer<QProgressDialog> progress =
        f.window->findChild<QProgressDialog*>("videoExportProgress");
    if (!progress || !waitUntil([&] { return progress->value() > 0; }))
        return nullptr;
    return progress;
}

TEST(PlayerVideo, CancellingTheProgressLeavesNoFile)
{
    PlayerFixture f;
    QPointer<QProgressDialog> progress = startLongExport(f, QStringLiteral("cancelled"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(f.window->isPlaying());
    // A second export waits for the first one.
    f.action("actExportVideo")->trigger();
    EXPECT_EQ(f.files.captions.size(), 1);
    // The dialog's own button, as the user cancels.
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    cancel->click();
    ASSERT_TRUE(waitUntil([&] { return !f.messageTexts().isEmpty(); }));
    EXPECT_EQ(f.messageTexts(), QStringList{QStringLiteral("已取消导出视频。")});
    EXPECT_EQ(filesNamed(f.dir, QStringLiteral("cancelled")), QStringList());
    EXPECT_TRUE(goneOrHidden(progress));
}

// Closing the window mid-export stops the export: no file, no message, and
// the window can go at once.
TEST(PlayerVideo, ClosingTheWindowCancelsTheExport)
{
    PlayerFixture f;
    QPointer<QProgressDialog> progress = startLongExport(f, QStringLiteral("closed"));
    ASSERT_NE(progress, nullptr);
    // Closing waits for the worker, so all of it holds at once.
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(filesNamed(f.dir, QStringLiteral("closed")), QStringList());
    EXPECT_TRUE(goneOrHidden(progress));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.messageTexts().isEmpty());
    f.window.reset();
    EXPECT_EQ(filesNamed(f.dir, QStringLiteral("closed")), QStringList());
}

} // namespace
} // namespace lsn::test
