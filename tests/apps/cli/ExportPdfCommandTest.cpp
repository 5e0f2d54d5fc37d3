#include "CliRun.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>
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
    // edge: its pages are held to a small mean difference; pdftocairo draws
    // them where they are, to a PSNR.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QImage expected = renderedPage(LSN_DEMO_LESSON, n, dir.file("r.png"));
        const QImage splash = rasterized("pdftoppm", pdf, n, dir.file("s"));
        const QImage cairo = rasterized("pdftocairo", pdf, n, dir.file("c"));
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(splash.size(), expected.size());
        ASSERT_EQ(cairo.size(), expected.size());
        EXPECT_LT(difference(splash, expected).mean, 4.0);
        EXPECT_GT(difference(cairo, expected).psnr, 30.0);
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
