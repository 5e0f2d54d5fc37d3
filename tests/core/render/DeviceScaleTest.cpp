// Pages drawn for a high-density screen: every kind of record at scale 2
// must look like scale 1 averaged over each 2x2 block, but with the detail
// of its own pixels rather than a scale-1 picture enlarged.
#include "InterpreterFixture.h"

#include <functional>
#include <set>

namespace lsn::test {
namespace {

struct Rendering
{
    QImage picture;
    QSize pageSize;
};

Rendering renderAt(const std::shared_ptr<TStreamZLibListV3>& page, int scale, bool instant)
{
    PageSurface surface;
    surface.setScale(scale);
    RecordingPacer pacer;
    RecordingObserver observer;
    EventInterpreter interpreter{surface, pacer, observer};
    interpreter.setProfile(instant ? PlaybackProfile::instantPlayer()
                                   : PlaybackProfile::timedPlayer(4));
    const SetupMode mode = instant ? SetupMode::Instant : SetupMode::Timed;
    interpreter.setupPage(page, PageSetup::of(*page, 0, 4, mode));
    if (!instant) {
        while (interpreter.applyRecord(false)) {
        }
    }
    return {interpreter.composite(), surface.size()};
}

// Each 2x2 block of `fine` averaged, as a picture of half its size.
QImage boxDown(const QImage& fine)
{
    QImage coarse(fine.width() / 2, fine.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            int sum[4] = {};
            for (int d = 0; d < 4; ++d) {
                const QRgb p = fine.pixel(2 * x + d % 2, 2 * y + d / 2);
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
            }
            coarse.setPixel(
                x, y,
                qRgba((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4));
        }
    }
    return coarse;
}

int difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

struct Comparison
{
    double meanError = 0;                 // over the pixels either picture inks
    int inked = 0;                        // such pixels
    int detailedBlocks = 0;               // 2x2 blocks of the fine picture that are not one colour
    int fineLevels = 0, coarseLevels = 0; // distinct colours
    double inkRatio = 1;                  // how much ink the fine picture holds against the coarse
    double centreShift = 0;               // page pixels between their centres of ink
};

Comparison compare(const QImage& coarse, const QImage& fine)
{
    Comparison c;
    const QImage down = boxDown(fine);
    const QRgb background = coarse.pixel(0, 0);
    qint64 total = 0;
    double ink[2] = {}, inkX[2] = {}, inkY[2] = {};
    std::set<QRgb> coarseColours, fineColours;
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            coarseColours.insert(coarse.pixel(x, y));
            const QRgb block[4] = {fine.pixel(2 * x, 2 * y), fine.pixel(2 * x + 1, 2 * y),
                                   fine.pixel(2 * x, 2 * y + 1), fine.pixel(2 * x + 1, 2 * y + 1)};
            fineColours.insert(std::begin(block), std::end(block));
            if (!(block[0] == block[1] && block[1] == block[2] && block[2] == block[3]))
                ++c.detailedBlocks;
            const QRgb both[2] = {coarse.pixel(x, y), down.pixel(x, y)};
            for (int i = 0; i < 2; ++i) {
                const double weight = difference(both[i], background);
                ink[i] += weight, inkX[i] += weight * x, inkY[i] += weight * y;
            }
            if (both[0] == background && both[1] == background)
                continue;
            ++c.inked;
            total += difference(coarse.pixel(x, y), down.pixel(x, y));
        }
    }
    c.meanError = c.inked ? double(total) / c.inked : 0.0;
    if (ink[0] > 0 && ink[1] > 0) {
        c.inkRatio = ink[1] / ink[0];
        c.centreShift =
            std::hypot(inkX[1] / ink[1] - inkX[0] / ink[0], inkY[1] / ink[1] - inkY[0] / ink[0]);
    }
    c.coarseLevels = int(coarseColours.size());
    c.fineLevels = int(fineColours.size());
    return c;
}

class DeviceScaleTest : public InterpreterTest
{
public:
    using InterpreterTest::add;
};

TEST_F(DeviceScaleTest, EveryDrawingRecordMatchesScaleOneAndIsSharper)
{
    const auto text = [](int x, int y) {
        TextBlock t;
        t.x = qint16(x);
        t.y = qint16(y);
        t.text = QStringLiteral("板书 Ag\r\n第二行");
        t.fontName = QStringLiteral("WenQuanYi Micro Hei");
        t.fontColor = 0x7F0000;
        t.fontSize = 14;
        return t;
    };
    const auto region = [](int l, int t, int r, int b, int op) {
        RegionMove m;
        m.left = l, m.top = t, m.right = r, m.bottom = b, m.op = quint8(op);
        return m;
    };
    const auto area = [](int xa, int ya, int xb, int yb, int op) {
        AreaClear c;
        c.xa = qint16(xa), c.ya = qint16(ya), c.xb = quint16(xb), c.yb = quint16(yb);
        c.op = quint8(op);
        return c;
    };
    // Aliased records of single pixels come out exactly as scale 1
    // enlarged; antialiased ones are close to it (mean error over the inked
    // pixels, in levels) and show detail inside the blocks. Text is hinted
    // for its pixel size, so its glyphs differ most. Aliased lines and
    // shapes take their own device pixels along their edges: they only keep
    // the same amount of ink in the same place. Every case keeps that.
    enum class Expect { Exact, Sharper, Placed };
    const struct
    {
        const char* name;
        bool instant;
        Expect expect;
        std::function<void(DeviceScaleTest&)> records;
        double maxError = 6.0;
    } cases[] = {
        {"smooth pen", false, Expect::Sharper,
         [](DeviceScaleTest& t) {
             t.add(moveTo(20, 20));
             for (int i = 1; i <= 30; ++i)
                 t.add(pen(20 + 5 * i, 20 + int(40 * std::sin(i / 5.0)) + 40, 3 + i % 4, 16));
         }},
        {"thin smooth pen", false, Expect::Sharper,
         [](DeviceScaleTest& t) {
             t.add(moveTo(10, 140));
             t.add(pen(90, 30, 1, 0));
             t.add(pen(190, 60, 2, 0));
         }},
        {"system pens", true, Expect::Exact,
         [](DeviceScaleTest& t) {
             t.add(moveTo(20, 100));
             t.add(pen(180, 100, 1, 0));
             t.add(pen(120, 20, 1, 16));
         }},
        {"wide system pen", true, Expect::Placed,
         [](DeviceScaleTest& t) {
             t.add(moveTo(20, 30));
             t.add(pen(170, 120, 9, 16));
         }},
        {"eraser over ink", false, Expect::Sharper,
         [](DeviceScaleTest& t) {
             t.add(moveTo(10, 50));
             t.add(pen(190, 60, 12, 0));
             t.add(EraserPoint{60, 40, 0, 3});
             t.add(EraserPoint{75, 45, 0, 3});
         }},
        {"dashed and wavy lines", false, Expect::Placed,
         [](DeviceScaleTest& t) {
             t.add(box(0, 10, 20, 190, 80, 16, 2));
             t.add(box(4, 10, 120, 190, 120, 0, 1));
         }},
        {"arrow line", false, Expect::Sharper,
         [](DeviceScaleTest& t) { t.add(box(6, 30, 130, 170, 30, 16, 3)); }},
        {"rectangle and ellipse", false, Expect::Placed,
         [](DeviceScaleTest& t) {
             t.add(box(1, 20, 20, 90, 80, 16, 2), 0, EventKind::RectFigure);
             t.add(box(1, 100, 40, 190, 140, 0, 3), 0, EventKind::EllipseFigure);
         }},
        {"text", false, Expect::Sharper, [text](DeviceScaleTest& t) { t.add(text(15, 20)); }, 40.0},
        {"region lifted and dropped", false, Expect::Sharper,
         [region](DeviceScaleTest& t) {
             t.add(moveTo(10, 10));
             t.add(pen(60, 40, 5, 16));
             t.add(region(0, 0, 70, 50, 0));
             t.add(region(100, 90, 170, 140, 2));
         }},
        {"area cleared", false, Expect::Sharper,
         [area](DeviceScaleTest& t) {
             t.add(moveTo(10, 75));
             t.add(pen(190, 75, 20, 0));
             t.add(area(50, 60, 120, 100, 1));
         }},
        {"spray", false, Expect::Exact,
         [](DeviceScaleTest& t) {
             for (int i = 0; i < 6; ++i)
                 t.add(pen(40 + 20 * i, 70, 3, 16, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newPage();
        c.records(*this);
        const Rendering one = renderAt(page, 1, c.instant);
        const Rendering two = renderAt(page, 2, c.instant);
        ASSERT_EQ(one.picture.size(), QSize(kWidth, kHeight));
        EXPECT_EQ(one.picture.devicePixelRatio(), 1.0);
        ASSERT_EQ(two.picture.size(), QSize(2 * kWidth, 2 * kHeight));
        EXPECT_EQ(two.picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(two.pageSize, one.pageSize); // the page itself keeps its size
        const Comparison r = compare(one.picture, two.picture);
        ASSERT_GT(r.inked, 20) << "nothing was drawn";
        // Dash patterns and aliased outlines fall on other pixels at scale
        // 2, which moves their centre of ink by a pixel or two at most.
        const bool placedOnly = c.expect == Expect::Placed;
        EXPECT_NEAR(r.inkRatio, 1.0, placedOnly ? 0.15 : 0.05);
        EXPECT_LT(r.centreShift, placedOnly ? 2.5 : 0.35);
        if (c.expect == Expect::Exact) {
            EXPECT_EQ(r.meanError, 0.0);
        } else if (c.expect == Expect::Sharper) {
            EXPECT_LT(r.meanError, c.maxError);
            EXPECT_GT(r.detailedBlocks, 10);
        }
        std::printf("%-24s inked %5d error %5.2f detail %4d levels %3d/%3d ink %.3f shift %.3f\n",
                    c.name, r.inked, r.meanError, r.detailedBlocks, r.coarseLevels, r.fineLevels,
                    r.inkRatio, r.centreShift);
    }
}

// A one-pixel line of the page is two device pixels wide at scale 2, no
// more and no less.
TEST_F(DeviceScaleTest, OnePixelLineIsTwoDevicePixelsWide)
{
    add(moveTo(20, 100));
    add(pen(180, 100, 1, 0));
    const QImage two = renderAt(page, 2, true).picture;
    const QRgb paper = two.pixel(0, 0);
    for (int x = 40; x < 360; x += 17) {
        EXPECT_EQ(two.pixel(x, 199), paper);
        EXPECT_NE(two.pixel(x, 200), paper);
        EXPECT_NE(two.pixel(x, 201), paper);
        EXPECT_EQ(two.pixel(x, 202), paper);
    }
}

} // namespace
} // namespace lsn::test
