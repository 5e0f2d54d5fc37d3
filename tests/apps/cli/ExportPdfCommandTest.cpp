#include "CliRun.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/render/PdfExport.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::CliRun;
using test::runLsn;

// Runs a poppler tool; its standard output, or nothing when it failed.
std::optional<QByteArray> poppler(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QString pdfText(const QString& pdf, int page)
{
    const auto text = poppler("pdftotext", {"-f", QString::number(page), "-l",
                                            QString::number(page), "-layout", pdf, "-"});
    return text ? QString::fromUtf8(*text) : QString();
}

// Page `page` of `pdf` drawn at `dpi` by a poppler tool (pdftoppm or
// pdftocairo); a null image when it failed.
QImage rasterized(const QString& tool, const QString& pdf, int page, const QString& base,
                  int dpi = 96)
{
    const QString number = QString::number(page);
    if (!poppler(tool, {"-r", QString::number(dpi), "-png", "-singlefile", "-f", number, "-l",
                        number, pdf, base}))
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

struct Difference
{
    double psnr;
    double mean; // of the absolute channel differences, 0..255
};

Difference difference(const QImage& a, const QImage& b)
{
    double squares = 0;
    double sum = 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                squares += double(d) * d;
                sum += std::abs(d);
            }
        }
    const double count = 3.0 * x.width() * x.height();
    const double mse = squares / count;
    return {mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse), sum / count};
}

// The share of the pixels of `drawn` that no colour near them in `expected`
// explains: each channel must lie within what the pixel's 3 x 3 neighbours
// in `expected` span (give or take a little). Smooth edges are blends of the
// two sides and pass; missing, moved or wrongly coloured ink does not.
double unexplained(const QImage& drawn, const QImage& expected)
{
    constexpr int kSlack = 12;
    const QImage a = drawn.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    qint64 off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            int lo[3] = {255, 255, 255};
            int hi[3] = {0, 0, 0};
            for (int dy = std::max(0, y - 1); dy <= std::min(b.height() - 1, y + 1); ++dy)
                for (int dx = std::max(0, x - 1); dx <= std::min(b.width() - 1, x + 1); ++dx) {
                    const QRgb q = b.pixel(dx, dy);
                    const int c[3] = {qRed(q), qGreen(q), qBlue(q)};
                    for (int i = 0; i < 3; ++i) {
                        lo[i] = std::min(lo[i], c[i]);
                        hi[i] = std::max(hi[i], c[i]);
                    }
                }
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int i = 0; i < 3; ++i)
                if (c[i] < lo[i] - kSlack || c[i] > hi[i] + kSlack) {
                    ++off;
                    break;
                }
        }
    return double(off) / (double(a.width()) * a.height());
}

QImage renderedPage(const QString& lesson, int page, const QString& path)
{
    const CliRun run = runLsn(
        {"render", lesson, "--page", QString::number(page), "--mode", "instant", "-o", path});
    return run.code == 0 ? QImage(path) : QImage();
}

TEST(ExportPdf, DemoPagesMatchTheRenderedPages)
{
    test::TempDir dir;
    const QString pdf = dir.file("demo.pdf");
    const CliRun run = runLsn({"export-pdf", LSN_DEMO_LESSON, "-o", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("page 4 (4 of 4)")));

    // pdftoppm places pictures by a part of a pixel, which softens every
    // edge: its pages are held to a small mean difference. pdftocairo draws
    // pictures where they are, and the ink's paths smooth where the page's
    // pixels are aliased: every pixel it draws is one the page shows near it.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QImage expected = renderedPage(LSN_DEMO_LESSON, n, dir.file("r.png"));
        const QImage splash = rasterized("pdftoppm", pdf, n, dir.file("s"));
        const QImage cairo = rasterized("pdftocairo", pdf, n, dir.file("c"));
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(splash.size(), expected.size());
        ASSERT_EQ(cairo.size(), expected.size());
        EXPECT_LT(difference(splash, expected).mean, 4.0);
        EXPECT_GT(difference(cairo, expected).psnr, 20.0);
        EXPECT_LT(unexplained(cairo, expected), 0.0005);
    }
    EXPECT_TRUE(poppler("pdfinfo", {pdf})->contains("Pages:           4"));
    // The demo's titles are text records: they are text in the PDF.
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("笔顺")));
    EXPECT_TRUE(pdfText(pdf, 4).contains(QStringLiteral("再见")));
}

TextBlock textAt(const QString& content, int x, int y)
{
    TextBlock t;
    t.x = qint16(x);
    t.y = qint16(y);
    t.text = content;
    t.fontName = QStringLiteral("DejaVu Sans");
    t.fontColor = 0x000000FF; // red
    t.fontSize = 20;
    return t;
}

// Texts that stay, that are cleared, erased or inked over afterwards: only
// what still shows is text in the PDF, and the page still looks as drawn.
TEST(ExportPdf, OnlyTextThatStillShowsIsText)
{
    MemoryStream first;
    AppendRecord(first, 0, textAt(QStringLiteral("CLEARED"), 20, 20));
    AppendRecord(first, 0, AreaClear{0, 0, 0, 0, 0, 0});
    AppendRecord(first, 0, textAt(QStringLiteral("KEPT\r\nERASEDLINE"), 20, 60));
    // The second line of the text is rubbed out with a row of eraser squares.
    for (const qint16 y : {qint16(90), qint16(106)})
        for (int x = 10; x < 400; x += 12)
            AppendRecord(first, 1, EraserPoint{qint16(x), y, 0, 3});
    AppendRecord(first, 1, textAt(QStringLiteral("UNDERINK"), 20, 200));
    // A stroke through the last text, drawn after it.
    for (int x = 10; x < 300; x += 2)
        AppendRecord(first, 2, PenPoint{qint16(x), 216, 0, 4, 1, 0});
    MemoryStream second;
    AppendRecord(second, 0, textAt(QStringLiteral("SECONDPAGE"), 30, 30));

    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("一"), 480, 320)
        .events(first.bytes())
        .page(QStringLiteral("二"), 320, 200)
        .events(second.bytes());
    test::TempDir dir;
    const QString lesson = dir.file("t.lsn");
    ASSERT_TRUE(builder.save(lesson));
    const QString pdf = dir.file("t.pdf");
    const CliRun run = runLsn({"export-pdf", lesson, "-o", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    const QString text = pdfText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("KEPT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("UNDERINK"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CLEARED"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ERASEDLINE"))) << text.toStdString();
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("SECONDPAGE")));

    // The ink stays over the text it was drawn over, the erased line stays
    // away: the page looks as rendered.
    const QImage fromPdf = rasterized("pdftocairo", pdf, 1, dir.file("p"));
    const QImage rendered = renderedPage(lesson, 1, dir.file("r.png"));
    ASSERT_EQ(fromPdf.size(), QSize(480, 320));
    ASSERT_EQ(rendered.size(), QSize(480, 320));
    EXPECT_GT(difference(fromPdf, rendered).psnr, 30.0);
    EXPECT_EQ(fromPdf.pixel(60, 216), rendered.pixel(60, 216));
}

// Page `page` of `pdf` as SVG by pdftocairo; empty when it failed.
QString svgOf(const QString& pdf, int page, const QString& path)
{
    const QString number = QString::number(page);
    if (!poppler("pdftocairo", {"-svg", "-f", number, "-l", number, pdf, path}))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Stroked paths of an SVG page: pen strokes, lines and outlines (glyphs and
// pictures are filled or images).
int strokedPaths(const QString& svg)
{
    static const QRegularExpression stroked(QStringLiteral("<path[^>]*stroke-width"));
    return int(svg.count(stroked));
}

bool havePdftocairo()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty();
}

// A zigzag pen stroke of `points` points in `colour` across the top of the page.
void zigzag(MemoryStream& events, int points, quint8 colour, int width = 4)
{
    AppendRecord(events, 0, PointerMove{20, 40, 0});
    for (int i = 0; i < points; ++i)
        AppendRecord(events, 0,
                     PenPoint{qint16(20 + (i * 7) % 400), qint16(i % 2 ? 40 : 80), 0, quint8(width),
                              colour, 0});
}

void eraseRow(MemoryStream& events, int y)
{
    for (int x = 10; x < 440; x += 12)
        AppendRecord(events, 1, EraserPoint{qint16(x), qint16(y), 0, 3});
}

// What the pen, line, figure and text records become: paths where the ink
// drawn after the last erasing can be paths, the page's picture where it
// cannot; either way the page looks as rendered.
TEST(ExportPdf, InkAfterTheLastErasingIsVectorPaths)
{
    if (!havePdftocairo())
        GTEST_SKIP() << "pdftocairo (poppler-utils) is needed to read the PDF back";
    const auto drawing = [](MemoryStream& events) {
        zigzag(events, 40, 16);
        AppendRecord(events, 0, LineFigure{1, 3, 5, 30, 200, 400, 260, 0});   // a plain line
        AppendRecord(events, 0, LineFigure{6, 2, 2, 30, 280, 300, 280, 0});   // an arrow
        AppendRecord(events, 0, RectFigure{1, 2, 11, 250, 120, 420, 190, 0}); // an outline
        AppendRecord(events, 0, textAt(QStringLiteral("INKED"), 40, 120));
    };
    const struct
    {
        const char* name;
        std::function<void(MemoryStream&)> events;
        bool paths;
    } pages[] = {
        {"drawn", drawing, true},
        {"erased at the end",
         [&](MemoryStream& e) {
             drawing(e);
             eraseRow(e, 50);
         },
         false},
        {"drawn after a clear and erasing",
         [&](MemoryStream& e) {
             zigzag(e, 20, 5);
             AppendRecord(e, 0, AreaClear{0, 0, 0, 0, 0, 0});
             zigzag(e, 20, 7, 12);
             eraseRow(e, 50);
             drawing(e);
         },
         true},
        // Ink in the page's own colour shows the page through: pixels only.
        {"ink in the page's colour",
         [&](MemoryStream& e) {
             drawing(e);
             zigzag(e, 10, 39, 20);
         },
         false},
    };
    test::CoursewareBuilder builder;
    for (const auto& page : pages) {
        MemoryStream events;
        page.events(events);
        builder.page(QString::fromLatin1(page.name), 460, 320).events(events.bytes());
    }
    test::TempDir dir;
    const QString lesson = dir.file("v.lsn");
    ASSERT_TRUE(builder.save(lesson));
    const QString pdf = dir.file("v.pdf");
    const CliRun run = runLsn({"export-pdf", lesson, "-o", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    for (int n = 1; n <= int(std::size(pages)); ++n) {
        SCOPED_TRACE(pages[n - 1].name);
        const QString svg = svgOf(pdf, n, dir.file(QStringLiteral("%1.svg").arg(n)));
        ASSERT_FALSE(svg.isEmpty());
        if (pages[n - 1].paths)
            EXPECT_GE(strokedPaths(svg), 4); // the stroke, two lines, the outline
        else
            EXPECT_EQ(strokedPaths(svg), 0);
        const QImage fromPdf = rasterized("pdftocairo", pdf, n, dir.file("p"));
        const QImage rendered = renderedPage(lesson, n, dir.file("r.png"));
        ASSERT_EQ(fromPdf.size(), rendered.size());
        // Paths are drawn smooth where the page's pixels are aliased: edges
        // differ a little, nothing more.
        EXPECT_LT(unexplained(fromPdf, rendered), 0.0005);
        EXPECT_LT(difference(fromPdf, rendered).mean, 2.0);
        // The middle of the stroke and of the outline are the ink's own colour.
        EXPECT_EQ(fromPdf.pixel(30, 200), rendered.pixel(30, 200));
    }
    // Text drawn as vector ink stays text.
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("INKED")));
}

// A page of more pen segments than a PDF page keeps as paths, or of more
// drawing than a page may cost, is its picture: the document stays small,
// and looks as rendered.
TEST(ExportPdf, APageOfEndlessInkIsAPicture)
{
    if (!havePdftocairo())
        GTEST_SKIP() << "pdftocairo (poppler-utils) is needed to read the PDF back";
    MemoryStream endless;
    zigzag(endless, kMaxVectorSegments + 1000, 16, 2);
    MemoryStream plenty;
    zigzag(plenty, 2000, 16, 2);
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("endless"), 460, 320).events(endless.bytes());
    builder.page(QStringLiteral("plenty"), 460, 320).events(plenty.bytes());
    // Wide strokes past the page's drawing budget: the picture of what was
    // drawn up to it, as the player shows the page.
    builder.page(QStringLiteral("costly"), 1024, 768)
        .events(test::heavyPenEvents(2000, QSize(1024, 768)));
    test::TempDir dir;
    const QString lesson = dir.file("h.lsn");
    ASSERT_TRUE(builder.save(lesson));
    const QString pdf = dir.file("h.pdf");
    const CliRun run = runLsn({"export-pdf", lesson, "-o", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("page 3 stopped after"))) << run.err.toStdString();
    EXPECT_EQ(strokedPaths(svgOf(pdf, 1, dir.file("1.svg"))), 0);
    EXPECT_EQ(strokedPaths(svgOf(pdf, 2, dir.file("2.svg"))), 1); // one run of one pen
    EXPECT_EQ(strokedPaths(svgOf(pdf, 3, dir.file("3.svg"))), 0);
    // The endless page's picture, not a path of a hundred thousand points.
    EXPECT_LT(QFileInfo(pdf).size(), 400 * 1024);
    const QImage fromPdf = rasterized("pdftocairo", pdf, 1, dir.file("p"));
    const QImage rendered = renderedPage(lesson, 1, dir.file("r.png"));
    ASSERT_EQ(fromPdf.size(), rendered.size());
    EXPECT_LT(unexplained(fromPdf, rendered), 0.0005);
}

TEST(ExportPdf, RangesAndBadInput)
{
    test::TempDir dir;
    MemoryStream events;
    AppendRecord(events, 0, textAt(QStringLiteral("PAGE"), 10, 10));
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("1"), 300, 200)
        .events(events.bytes())
        .page(QStringLiteral("2"), 400, 300)
        .page(QStringLiteral("3"), 201, 101, 12);
    const QString lesson = dir.file("a.lsn");
    ASSERT_TRUE(builder.save(lesson));
    test::writeFile(dir.file("bad.lsn"), "not a courseware at all, only some words\n");

    const QString out = dir.file("out.pdf");
    const struct
    {
        QStringList args;
        const char* error; // part of the message
    } bad[] = {
        {{"export-pdf", lesson}, "give the output with -o"},
        {{"export-pdf", dir.file("none.lsn"), "-o", out}, "no such file"},
        {{"export-pdf", dir.file("bad.lsn"), "-o", out}, "not a courseware file"},
        {{"export-pdf", lesson, "--pages", "0-2", "-o", out}, "pages 1 to 3"},
        {{"export-pdf", lesson, "--pages", "2-4", "-o", out}, "pages 1 to 3"},
        {{"export-pdf", lesson, "--pages", "3-2", "-o", out}, "pages 1 to 3"},
        {{"export-pdf", lesson, "--pages", "x", "-o", out}, "--pages takes"},
        {{"export-pdf", lesson, "--pages", "-", "-o", out}, "--pages takes"},
        {{"export-pdf", lesson, "-o", dir.file("no/such/folder/out.pdf")}, "out.pdf"},
    };
    for (const auto& c : bad) {
        const CliRun run = runLsn(c.args);
        EXPECT_EQ(run.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left

    const struct
    {
        const char* pages;
        // pdfinfo's page sizes, in points: 96 pixels to 72 points, rounded
        // to whole points (201 x 101 pixels are 150.75 x 75.75 points).
        QList<QByteArray> sizes;
    } ranges[] = {
        {"2-3", {"300 x 225", "151 x 76"}},
        {"2", {"300 x 225"}},
        {"-1", {"225 x 150"}},
        {"3-", {"151 x 76"}},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.pages);
        ASSERT_EQ(runLsn({"export-pdf", lesson, "--pages", r.pages, "-o", out}).code, 0);
        const auto info = poppler("pdfinfo", {"-f", "1", "-l", "9", out});
        ASSERT_TRUE(info);
        EXPECT_TRUE(
            info->contains(QByteArray("Pages:           ") + QByteArray::number(r.sizes.size())));
        for (const QByteArray& size : r.sizes)
            EXPECT_TRUE(info->contains(size + " pts")) << info->toStdString();
    }
    // The drawing fills its page of whole points to the edges: no blank
    // sliver where the page is a part of a pixel larger (seen ten times
    // enlarged: the page is 2013.3 pixels wide, the drawing 2010 unstretched).
    const QImage odd = rasterized("pdftocairo", out, 1, dir.file("odd"), 960);
    const QImage rendered = renderedPage(lesson, 3, dir.file("odd-r.png"));
    ASSERT_EQ(rendered.size(), QSize(201, 101));
    ASSERT_GE(odd.width(), 2013);
    ASSERT_GE(odd.height(), 1013);
    const QRgb corner = rendered.pixel(200, 100);
    EXPECT_NE(corner, qRgb(255, 255, 255));
    EXPECT_LE(std::abs(qGray(odd.pixel(2011, 1011)) - qGray(corner)), 2);
}

} // namespace
} // namespace lsn
