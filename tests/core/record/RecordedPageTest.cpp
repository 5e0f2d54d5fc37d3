// A short lesson recorded on the canvas, saved, opened again and replayed.
#include "CanvasFixture.h"
#include "core/events/Palette.h"
#include "core/format/PageSaveSteps.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/PageRenderer.h"
#include "support/TempDir.h"

namespace lsn::test {
namespace {

TEST_F(CanvasTest, RecordedPageReplaysAsTheCanvasShowedIt)
{
    // The clock moves only when told to, so the delays and seconds asserted below follow from the
    // steps between the input calls. Changing one step shifts the numbers that come after it.
    canvas.setupPage(QSize(320, 240), 39);
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 2;
    canvas.tools().colorIndex = 5;
    stroke({{20, 200}, {120, 200}}); // before recording

    canvas.startRecording(); // at 5020
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 3;
    canvas.tools().colorIndex = 13;
    clock.advance(100);
    stroke({{30, 30}, {80, 40}, {130, 30}, {180, 60}}, 50); // second 0, until 5270
    clock.set(6040);
    capture.deliver(); // 770 ms after the stroke: no mark

    clock.advance(100);
    canvas.mouseMove(QPoint(200, 100));
    canvas.tools().choosePen(PenKind::MediumBrush);
    canvas.tools().colorIndex = 21;
    clock.advance(100);
    canvas.tabletPacket(QPoint(200, 100), 300, true);
    for (int i = 1; i <= 4; ++i) {
        clock.advance(40);
        canvas.tabletPacket(QPoint(200 + 20 * i, 100 + 10 * i), 300 + 150 * i, true);
    }
    canvas.tabletPacket(QPoint(280, 140), 0, false); // second 1, until 6400
    clock.set(7040);
    capture.deliver(); // 640 ms: no mark
    clock.set(8040);
    capture.deliver(); // a silent second: a mark
    clock.advance(400);
    canvas.stopRecording(); // the last 0.4 s never became a packet

    // Taken before the page is saved, so that the player's image and the reopened canvas are both
    // compared with what was on screen when recording ended.
    const QImage drawn = canvas.composite();
    const auto r = recordsOf(canvas.eventStream());
    // Kind 2 is a pointer move, 0 a pen point and 10 a second mark. A ballpoint press gives a move
    // and the later points one pen point each, so the four-point stroke reads 2, 0, 0, 0. The four
    // brush packets after the press give the twelve zeros before the mark.
    ASSERT_EQ(kindsOf(r),
              (std::vector<int>{2, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
    // Records drawn before recording carry time -1, which keeps them apart from second 0.
    EXPECT_EQ(r[0].time, -1);
    EXPECT_EQ(r[1].time, -1);
    EXPECT_EQ(r[1].as<PenPoint>()->delay, 0);
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ(r[i].time, 0) << i;
    for (size_t i = 6; i < 20; ++i)
        EXPECT_EQ(r[i].time, 1) << i;
    EXPECT_EQ(r[2].as<PointerMove>()->delay, 100);
    EXPECT_EQ(r[3].as<PenPoint>()->delay, 50);
    // The hover comes at 6140 and the stroke ended at 5270, hence 870. The packet delivered
    // between them moves the records to second 1 but does not restart the delay.
    EXPECT_EQ(r[6].as<PointerMove>()->delay, 870) << "from the stroke's last point to the hover";
    EXPECT_EQ(r[20].time, 2);
    EXPECT_EQ(r[20].as<SecondMark>()->delay, 8040 - 6400);
    EXPECT_EQ(canvas.timeIndex(), 3);
    EXPECT_EQ(canvas.recordedSeconds(), 3);

    // Saved with the containers the editor saves with, and read back.
    TempDir dir;
    const QString path = dir.file(QStringLiteral("录制.lsn"));
    {
        // The writing container is gone before loading starts, so the second one has just the file
        // to go by.
        TStreamZLibListV3ListV3 courseware;
        courseware.Header.setCanvasWidth(320);
        courseware.Header.setCanvasHeight(240);
        courseware.Header.setCanvasColorIndex(39);
        canvas.page()->Entry.setTitle(QStringLiteral("第 1 节"));
        SetPageDuration(*canvas.page(), canvas.recordedSeconds());
        ASSERT_EQ(courseware.AddPage(canvas.page()), 0);
        ASSERT_TRUE(courseware.SaveToFile(path)) << courseware.errorString().toStdString();
    }
    TStreamZLibListV3ListV3 loaded;
    ASSERT_EQ(loaded.LoadFromFile(path), 1);
    const auto page = loaded.Pages[0];
    ASSERT_EQ(page->ParseBlob(), 0);
    EXPECT_EQ(page->Entry.duration(), 3);
    EXPECT_EQ(page->EventStream->bytes(), canvas.eventStream().bytes());
    EXPECT_EQ(page->AudioStream->size(), 3 * AudioPacket::kBytes);

    PageRenderOptions options;
    const QImage replayed = renderPage(page, options);
    ASSERT_EQ(replayed.size(), drawn.size());
    // QImage equality also compares the pixel format, so both images are brought to the same one
    // first.
    EXPECT_TRUE(replayed.convertToFormat(QImage::Format_ARGB32) ==
                drawn.convertToFormat(QImage::Format_ARGB32))
        << "the player draws what the teacher saw";
    EXPECT_EQ(drawn.pixel(80, 40), Palette::rgb(13));
    EXPECT_EQ(drawn.pixel(70, 200), Palette::rgb(5));

    // The editor opening the saved page shows it the same way and goes on
    // recording after its voice.
    DrawCanvas reopened(clock);
    reopened.loadPage(page);
    EXPECT_TRUE(reopened.composite() == drawn);
    EXPECT_EQ(reopened.timeIndex(), 3);
}

} // namespace
} // namespace lsn::test
