#include "InterpreterFixture.h"
#include "core/raster/SegmentStamps.h"
#include "core/raster/Strokes.h"

namespace lsn::test {
namespace {

// A background that differs from pixel to pixel, so that a blend that reads
// the wrong pixel, or writes one it should leave, shows.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 6, y * 6, (x * y) % 256, 255));
    }
    return image;
}

// Short segments are laid from cached stamps, everything else is drawn
// directly; both must give the same pixels, also where the bitmap cuts the
// stamp and when the rows are split among workers. On a bitmap of a device
// scale above 1 both must give what the pen primitives draw there (an odd
// scale puts page pixel centres on device pixel centres, an even one not).
TEST(SegmentStampTest, StampsLayExactlyWhatTheSegmentDraws)
{
    const int widths[] = {-3, 0, 1, 2, 3, 4, 7, 15};
    // In the middle, and near each edge of the 40 x 40 page.
    const QPoint anchors[] = {{20, 20}, {1, 5}, {37, 30}, {3, 38}, {38, 1}};
    const QRgb colour = 0xFF2040E0;
    int compared = 0;
    for (const int scale : {1, 2, 3}) {
        const int side = 40 * scale;
        const QImage background = patterned(side, side);
        SegmentStamps stamps; // each scale's within the cache's budget
        for (const SegmentStyle style : {SegmentStyle::Smooth, SegmentStyle::System}) {
            for (const int width : widths) {
                for (const QPoint& from : anchors) {
                    for (int dy = -16; dy <= 16; dy += 4) {
                        for (int dx = -16; dx <= 16; dx += 3) {
                            const QPoint to = from + QPoint(dx, dy);
                            const SegmentStamp* stamp = stamps.find(from, to, width, style, scale);
                            ASSERT_NE(stamp, nullptr);
                            QImage direct = background.copy();
                            const PixelTarget directTarget = PixelTarget::of(direct);
                            drawSegment(directTarget, RowBand::all(directTarget), from, to, width,
                                        style, colour, scale);
                            QImage whole = background.copy();
                            const PixelTarget wholeTarget = PixelTarget::of(whole);
                            stamp->lay(wholeTarget, RowBand::all(wholeTarget), from * scale,
                                       colour);
                            QImage banded = background.copy();
                            const PixelTarget bandedTarget = PixelTarget::of(banded);
                            const int split =
                                std::clamp((from.y() + dy / 2) * scale + scale / 2, 0, side - 1);
                            stamp->lay(bandedTarget, {split, side - 1}, from * scale, colour);
                            stamp->lay(bandedTarget, {0, split - 1}, from * scale, colour);
                            const auto what = [&] {
                                return testing::Message()
                                       << "scale " << scale << " width " << width << " from "
                                       << from.x() << "," << from.y() << " step " << dx << "," << dy
                                       << " style " << int(style);
                            };
                            if (scale > 1) {
                                QImage primitive = background.copy();
                                primitive.setDevicePixelRatio(scale);
                                if (style == SegmentStyle::Smooth)
                                    PenSegment(primitive, from, to, QColor::fromRgb(colour), width);
                                else
                                    SystemPenSegment(primitive, from, to, width,
                                                     QColor::fromRgb(colour));
                                primitive.setDevicePixelRatio(1);
                                ASSERT_EQ(direct, primitive) << what();
                            }
                            ASSERT_EQ(whole, direct) << what();
                            ASSERT_EQ(banded, direct) << what() << " split at row " << split;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 2 * 8 * 5 * 9 * 11);
}

// A page of long runs of strokes (enough to fill several batches for the
// workers), with figures queued among them, and records that need the ink
// settled (erasers, arrows, outlined ellipses, text, a marker, an area
// clear). Widths from none to wider than any stamp, steps longer than any
// stamp, points off the page.
class InkWorkersTest : public InterpreterTest
{
protected:
    InkWorkersTest()
    {
        newPage(300, 220);
        int step = 0;
        for (int run = 0; run < 4; ++run) {
            for (int stroke = 0; stroke < 220; ++stroke) {
                const int x0 = (stroke * 37 + run * 11) % 340 - 20;
                const int y0 = (stroke * 23 + run * 7) % 260 - 20;
                add(moveTo(x0, y0));
                for (int k = 1; k <= 30; ++k, ++step) {
                    const int jump = step % 97 == 0 ? 60 : 1; // some steps too long to stamp
                    const int x = x0 + k * 3 * jump / 2 - (k % 4);
                    const int y = y0 + int(12 * std::sin(k * 0.4 + stroke)) + (k % 3) * jump;
                    const int widths[] = {0, 1, 2, 2, 3, 4, 7, 12, 20, 40};
                    add(pen(x, y, widths[step % 10], step % 40), qint16(run * 10 + k / 10));
                }
                if (stroke % 40 == 7) // a filled rectangle and a dashed line, queued
                    add(box(stroke % 8, x0, y0, x0 + 50, y0 + 30, stroke % 40, 2), 0,
                        EventKind::RectFigure);
                if (stroke % 40 == 21)
                    add(box(0, x0, y0, x0 + 80, y0 + 45, 13, 2));
            }
            add(EraserPoint{qint16(40 + run * 50), 60, 0, 3});
            add(box(5, 10, 200, 150, 120 + run * 10, 26, 3));
            add(box(0, 100, 50, 180, 120, 9, 3), 0, EventKind::EllipseFigure);
            add(figure(4, 150, 110, 150 + 30, 110 + 20, 5, run % 8));
            PenPoint marker = pen(120, 30 + run * 40, 3, 0);
            add(marker, 0, EventKind::MarkerPoint);
            TextBlock text;
            text.x = qint16(20 + run * 60);
            text.y = 150;
            text.text = QStringLiteral("第%1行\r\nAa").arg(run);
            text.fontName = QStringLiteral("WenQuanYi Micro Hei");
            text.fontColor = 0x7F0000;
            text.fontSize = 12;
            add(text);
        }
        AreaClear clear;
        clear.op = 1;
        clear.xa = 200, clear.ya = 10, clear.xb = 260, clear.yb = 90;
        add(clear);
        add(moveTo(250, 40));
        add(pen(290, 70, 3, 13));
    }

    QImage replay(SetupMode mode, int workers, bool bulk, int scale = 1)
    {
        PageSurface pageSurface;
        pageSurface.setScale(scale);
        NoWaitPacer noWait;
        InterpreterObserver quiet;
        const PlaybackProfile profile = mode == SetupMode::Timed ? PlaybackProfile::timedPlayer(4)
                                                                 : PlaybackProfile::instantPlayer();
        EventInterpreter replayer(pageSurface, noWait, quiet, profile);
        replayer.setInkWorkers(workers);
        PageSetup setup = PageSetup::of(*page, 0, 4, mode);
        setup.withObjects = false;
        setup.renderStream = false;
        replayer.setupPage(page, setup);
        if (mode == SetupMode::Instant)
            replayer.renderAll();
        else if (bulk)
            replayer.fastForward(page->EventStream->size());
        else
            while (replayer.applyRecord(true)) {
            }
        return replayer.composite();
    }
};

TEST_F(InkWorkersTest, PagesAreTheSameWithAnyNumberOfInkWorkers)
{
    // Record by record, nothing is queued: the reference.
    const QImage reference = replay(SetupMode::Timed, 0, false);
    ASSERT_FALSE(reference.isNull());
    for (const int workers : {0, 1, 2, 3})
        EXPECT_EQ(replay(SetupMode::Timed, workers, true), reference) << workers << " workers";
    const QImage instant = replay(SetupMode::Instant, 0, true);
    EXPECT_NE(instant, reference); // the instant look differs, so both looks are compared
    for (const int workers : {1, 2, 3})
        EXPECT_EQ(replay(SetupMode::Instant, workers, true), instant) << workers << " workers";
}

// A page for a high-density screen goes through the same queue, by device
// rows: the bands split its page pixels' blocks wherever they fall.
TEST_F(InkWorkersTest, ScaledPagesAreTheSameWithAnyNumberOfInkWorkers)
{
    for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
        const QImage reference = replay(mode, 0, mode == SetupMode::Instant, 2);
        ASSERT_EQ(reference.size(), QSize(600, 440));
        for (const int workers : {1, 3})
            EXPECT_EQ(replay(mode, workers, true, 2), reference)
                << workers << " workers, mode " << int(mode);
    }
}

// A seek draws every record that starts before its end, and the replay
// goes on from the next one, also when the stream ends in a cut record.
TEST_F(InterpreterTest, FastForwardLeavesTheReplayAtTheNextRecord)
{
    add(moveTo(10, 10), 0);
    add(pen(60, 10, 3, 16), 1);
    add(pen(60, 60, 3, 16), 2);
    add(EraserPoint{50, 0, 0, 3}, 3);
    add(pen(120, 60, 5, 13), 4);
    add(pen(120, 100, 5, 13), 5);
    page->EventStream->setSize(page->EventStream->size() - 3); // the last point is cut
    std::vector<qint64> starts;
    {
        EventReader reader(*page->EventStream);
        EventRecord record;
        while (reader.next(record))
            starts.push_back(record.offset);
    }
    ASSERT_EQ(starts.size(), 6u);

    playTimed(true);
    const QImage recordByRecord = shown();

    interpreter.setupPage(page, PageSetup::of(*page, 0, fileVersion, SetupMode::Timed));
    EXPECT_EQ(interpreter.fastForward(starts[2] + 1), 3);
    EXPECT_EQ(interpreter.position(), starts[3]);
    EXPECT_EQ(interpreter.nextSecond(), 3);
    EXPECT_EQ(interpreter.applyRecord(true), 3);
    EXPECT_EQ(interpreter.fastForward(page->EventStream->size()), 2);
    EXPECT_TRUE(interpreter.atEnd());
    EXPECT_EQ(shown(), recordByRecord);
}

} // namespace
} // namespace lsn::test
