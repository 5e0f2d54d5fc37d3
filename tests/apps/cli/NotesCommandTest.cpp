#include "CliRun.h"
#include "apps/cli/Cli.h"
#include "core/events/Palette.h"
#include "core/notes/Artwork.h"
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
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
    QByteArray& first = list.entry(0)->notes;
    first += noteRecord(NotePen{20, 50, 200, 50, 4, 16, 0});
    first += noteRecord(NotePen{200, 50, 200, 150, 4, 16, 30});
    first += noteRecord(NoteErase{0, 0, 10, 10, 1, 0});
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
    EXPECT_EQ(QImage(dir.file("two.png")).pixel(100, 50), qRgb(255, 255, 255));

    const QString bad = dir.file(QStringLiteral("bad.lsnn"));
    test::writeFile(bad, "no notes here");
    const CliRun refused = runLsn({"render", lesson, "--page", "1", "--notes", bad, "-o", "x.png"});
    EXPECT_EQ(refused.code, cli::kExitBadInput);
    EXPECT_TRUE(refused.err.contains("not a readable notes file")) << refused.err.toStdString();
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
