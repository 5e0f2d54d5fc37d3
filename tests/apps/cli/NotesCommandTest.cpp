#include "CliRun.h"
#include "apps/cli/Cli.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/events/Palette.h"
#include "core/notes/Artwork.h"
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

// `lsn render --notes` and `lsn info` of notes files and artworks, in process.
namespace lsn {
namespace {

using test::CliRun;
using test::runLsn;

// Notes for a lesson of two sections: a red stroke and a mark on the first
// (one of each kind this tool counts), nothing on the second.
TOnlineNotesV2List notes()
{
    TOnlineNotesV2List list;
    list.add();
    list.add();
    // Taken after both entries are added, so the list does not grow while this reference is in
    // use.
    QByteArray& first = list.entry(0)->notes;
    // A horizontal stroke at height 50 in colour 16; the render test samples it at 100, 50.
    first += noteRecord(NotePen{20, 50, 200, 50, 4, 16, 0});
    first += noteRecord(NotePen{200, 50, 200, 150, 4, 16, 30});
    first += noteRecord(NoteErase{0, 0, 10, 10, 1, 0});
    // Kept in the answers, apart from the notes, so both parts have to be drawn and counted. The
    // shape spans 20 to 120 across and 120 to 180 down in colour 11, which puts the sampled point
    // 60, 150 inside it.
    list.entry(0)->answers = noteRecord(NoteLine{20, 120, 120, 180, 2, 11, 0, 6, 1});
    return list;
}

TEST(NotesCommand, RenderDrawsAPageWithItsSectionsNotes)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节"), 300, 200, 39);
    builder.page(QStringLiteral("第 2 节"), 300, 200, 39);
    const QString lesson = dir.file(QStringLiteral("课件.lsn"));
    ASSERT_TRUE(builder.save(lesson));
    const QString file = dir.file(QStringLiteral("笔记.lsnn"));
    ASSERT_EQ(notes().saveFile(file), QString());

    // Both modes must end with the same picture, so the same two pixels are expected from each.
    for (const char* mode : {"timed", "instant"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(runLsn({"render", lesson, "--page", "1", "--mode", mode, "--notes", file, "-o",
                          dir.file("one.png")})
                      .code,
                  cli::kExitOk);
        const QImage one(dir.file("one.png"));
        EXPECT_EQ(one.pixel(100, 50), Palette::rgb(16));
        EXPECT_EQ(one.pixel(60, 150), Palette::rgb(11)); // the answers' filled rectangle
    }
    ASSERT_EQ(
        runLsn({"render", lesson, "--page", "2", "--notes", file, "-o", dir.file("two.png")}).code,
        cli::kExitOk);
    // The same point that carries the stroke on page 1. It stays white here because page 2 takes
    // the second entry, which is empty.
    EXPECT_EQ(QImage(dir.file("two.png")).pixel(100, 50), qRgb(255, 255, 255));

    const QString bad = dir.file(QStringLiteral("bad.lsnn"));
    test::writeFile(bad, "no notes here");
    const CliRun refused = runLsn({"render", lesson, "--page", "1", "--notes", bad, "-o", "x.png"});
    EXPECT_EQ(refused.code, cli::kExitBadInput);
    EXPECT_TRUE(refused.err.contains("not a readable notes file")) << refused.err.toStdString();
}

// Runs a program to its end; false when it failed or is missing.
bool ran(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// export-pdf and export-video lay each page's notes over it as the player
// does, the notes above the lesson's own ink; a bad notes file is refused.
TEST(NotesCommand, ExportsLayTheNotesOverThePages)
{
    test::TempDir dir;
    MemoryStream events;
    // The lesson's ink under where the notes' stroke goes, drawn after a
    // clear (so the PDF page keeps it as paths): the notes stay on top.
    AppendRecord(events, 0, AreaClear{0, 0, 0, 0, 0, 0});
    AppendRecord(events, 0, PointerMove{100, 20, 0});
    AppendRecord(events, 0, PenPoint{100, 90, 0, 8, 5, 0});
    AppendRecord(events, 2, PointerMove{0, 0, 0}); // the page lasts two seconds
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节"), 300, 200, 39).events(events.bytes());
    builder.page(QStringLiteral("第 2 节"), 300, 200, 39);
    const QString lesson = dir.file(QStringLiteral("课件.lsn"));
    ASSERT_TRUE(builder.save(lesson));
    const QString file = dir.file(QStringLiteral("笔记.lsnn"));
    ASSERT_EQ(notes().saveFile(file), QString());
    const QString bad = dir.file(QStringLiteral("bad.lsnn"));
    test::writeFile(bad, "no notes here");

    const struct
    {
        const char* command;
        const char* output;
        int tolerance; // a video's colours are near, not exact
    } exports[] = {{"export-pdf", "n.pdf", 0}, {"export-video", "n.mp4", 24}};
    for (const auto& e : exports) {
        SCOPED_TRACE(e.command);
        const QString out = dir.file(QString::fromLatin1(e.output));
        const CliRun run = runLsn({e.command, lesson, "--notes", file, "-o", out});
        ASSERT_EQ(run.code, cli::kExitOk) << run.err.toStdString();
        const CliRun refused = runLsn({e.command, lesson, "--notes", bad, "-o", out + "x"});
        EXPECT_EQ(refused.code, cli::kExitBadInput);
        EXPECT_TRUE(refused.err.contains("not a readable notes file")) << refused.err.toStdString();

        const QString png = dir.file(QStringLiteral("shown"));
        const bool drawn =
            QString::fromLatin1(e.command) == "export-pdf"
                ? ran("pdftocairo",
                      {"-r", "96", "-png", "-singlefile", "-f", "1", "-l", "1", out, png})
                : ran("ffmpeg",
                      {"-v", "error", "-y", "-ss", "1", "-i", out, "-frames:v", "1", png + ".png"});
        if (!drawn) {
            ADD_FAILURE() << "no pdftocairo or ffmpeg to read the export back";
            continue;
        }
        const QImage shown = QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(300, 200));
        EXPECT_TRUE(near(shown.pixel(100, 50), Palette::rgb(16), e.tolerance)); // over the ink
        EXPECT_TRUE(near(shown.pixel(60, 150), Palette::rgb(11), e.tolerance)); // the answers
        EXPECT_TRUE(near(shown.pixel(100, 30), Palette::rgb(5), e.tolerance));  // the lesson's ink
    }
}

TEST(NotesCommand, InfoCountsEntriesAndRecordsAndReadsArtworks)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("n.lsnn"));
    ASSERT_EQ(notes().saveFile(file), QString());
    const CliRun table = runLsn({"info", file});
    ASSERT_EQ(table.code, cli::kExitOk) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains("entries      2"));
    EXPECT_TRUE(table.out.contains("NotePen:2 NoteErase:1 | NoteLine:1"))
        << table.out.toStdString();

    const CliRun json = runLsn({"info", "--json", file});
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root["entries"][0]["notes"]["records"]["NotePen"].toInt(), 2);
    EXPECT_EQ(root["entries"][1]["notes"]["bytes"].toInt(), 0);

    ArtworkHeader h;
    h.style = 2;
    h.gridRows = 2;
    h.gridColumns = 3;
    h.gridCell = 50;
    h.color = 0x00FF8000;     // blue 255, green 128, red 0
    h.gridColor = 0x000000FF; // red
    h.name = QStringLiteral("春");
    QImage page(h.pageSize(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    const QString work = dir.file(QStringLiteral("春.lsnf"));
    ASSERT_EQ(saveArtworkFile(work, h, page), QString());
    const CliRun art = runLsn({"info", work});
    ASSERT_EQ(art.code, cli::kExitOk) << art.err.toStdString();
    EXPECT_TRUE(art.out.contains(QStringLiteral("name         春")));
    EXPECT_TRUE(art.out.contains("page         170 x 120"));
    EXPECT_TRUE(art.out.contains("grid, 2 x 3 cells of 50"));
    EXPECT_TRUE(art.out.contains("page         170 x 120, colour #0080ff"))
        << art.out.toStdString();
    EXPECT_TRUE(art.out.contains("cells of 50, colour #ff0000")) << art.out.toStdString();
    const CliRun artJson = runLsn({"info", "--json", work});
    EXPECT_EQ(QJsonDocument::fromJson(artJson.out.toUtf8()).object()["colour"].toString(),
              QStringLiteral("#0080ff"));

    const QString damaged = dir.file(QStringLiteral("d.lsnf"));
    test::writeFile(damaged, compressZ(h.bytes().left(60)));
    EXPECT_EQ(runLsn({"info", damaged}).code, cli::kExitBadInput);
}

} // namespace
} // namespace lsn
