#include "InterpreterFixture.h"
#include "apps/cli/Cli.h"
#include "support/Colors.h"
#include "support/CoursewareBuilder.h"
#include "support/SlideFixtures.h"

#include <QBuffer>
#include <QImageReader>

// The `lsn render` command end to end, in process.
namespace lsn::test {
namespace {

class RenderCommandTest : public ::testing::Test
{
protected:
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        return cli::run(QStringList{"render"} + args, o, e);
    }

    QString lessonPath()
    {
        CoursewareBuilder builder;
        MemoryStream first;
        AppendRecord(first, 0, moveTo(10, 10));
        AppendRecord(first, 1, pen(100, 10, 4, 16));
        builder.page(QStringLiteral("第 1 节"), 300, 200, 39).events(first.bytes());
        builder.page(QStringLiteral("第 2 节"), 320, 240, 13);
        const QString path = dir.file("课件 一.lsn");
        EXPECT_TRUE(builder.save(path));
        return path;
    }

    TempDir dir;
    QString out;
    QString err;
};

TEST_F(RenderCommandTest, WritesOnePageOrAll)
{
    const QString lesson = lessonPath();
    ASSERT_EQ(run({lesson, "--page", "1", "-o", dir.file("one.png")}), cli::kExitOk);
    const QImage one(dir.file("one.png"));
    EXPECT_EQ(one.size(), QSize(300, 200));
    EXPECT_EQ(one.pixel(50, 10), kRed);
    ASSERT_EQ(run({lesson, "--page", "1", "--second", "1", "-o", dir.file("early.png")}), 0);
    EXPECT_EQ(QImage(dir.file("early.png")).pixel(50, 10), kWhite);

    ASSERT_EQ(run({lesson, "--all", "--mode", "instant", "-o", dir.file("all")}), cli::kExitOk);
    // Pages are numbered from 1, as --page counts them.
    EXPECT_EQ(QImage(dir.file("all/1.png")).pixel(50, 10), kRed);
    EXPECT_EQ(QImageReader(dir.file("all/2.png")).size(), QSize(320, 240));
    EXPECT_FALSE(QFile::exists(dir.file("all/0.png")));
}

TEST_F(RenderCommandTest, RefusesBadInputWithOneLine)
{
    const QString lesson = lessonPath();
    const QStringList cases[] = {
        {lesson, "-o", dir.file("x.png")},                // neither --page nor --all
        {lesson, "--page", "3", "-o", dir.file("x.png")}, // no such page
        {lesson, "--page", "1", "--mode", "slow", "-o", dir.file("x.png")},
        {dir.file("missing.lsn"), "--page", "1", "-o", dir.file("x.png")},
        {lesson, "--page", "1", "-o", dir.file("no/such/folder/x.png")},
        {lesson, "--page", "1", "--page", "2", "-o", dir.file("x.png")},
        {lesson, "--all", "-o", "-"},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(run(args), cli::kExitBadInput) << args.join(' ').toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file("x.png")));

    EXPECT_EQ(run({lesson, "--page", "one", "-o", dir.file("x.png")}), cli::kExitBadInput);
    EXPECT_TRUE(err.contains("--page takes a page number counted from 1, not 'one'"))
        << err.toStdString();
    EXPECT_EQ(run({lesson, "--page", "1", "--second", "2s", "-o", dir.file("x.png")}),
              cli::kExitBadInput);
    EXPECT_TRUE(err.contains("--second takes a whole number of seconds, not '2s'"))
        << err.toStdString();
}

TEST_F(RenderCommandTest, DashWritesThePictureToStandardOutput)
{
    const QString lesson = lessonPath();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextStream o(&out);
    QTextStream e(&err);
    ASSERT_EQ(cli::run({"render", lesson, "--page", "1", "-o", "-"}, o, e, {nullptr, &buffer}),
              cli::kExitOk)
        << err.toStdString();
    EXPECT_TRUE(out.isEmpty()); // nothing but the picture on standard output
    const QImage image = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixel(50, 10), kRed);
}

// Slides of a slide-show page: blue, green, yellow.
const QList<QColor> kSlides{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 8 &&
           std::abs(qGreen(pixel) - colour.green()) < 8 &&
           std::abs(qBlue(pixel) - colour.blue()) < 8;
}

// A 400 x 300 slide-show page whose steps go to slide 2 (an animation step),
// slide 3 and back to 2, then past the end, with a red stroke over the
// slides at second 4.
QString slideLesson(const TempDir& dir, const QByteArray& presentation)
{
    CoursewareBuilder builder;
    MemoryStream events;
    const auto step = [](int slide, int action) {
        SlideStep s;
        s.slideIndex = slide;
        s.stepAction = quint8(action);
        return s;
    };
    AppendRecord(events, 1, step(2, 1));
    AppendRecord(events, 3, step(3, 0));
    AppendRecord(events, 4, moveTo(10, 10));
    AppendRecord(events, 4, pen(100, 10, 4, 16));
    AppendRecord(events, 5, step(2, 2));
    AppendRecord(events, 6, step(0, 1)); // names no slide: nothing turns
    AppendRecord(events, 7, step(9, 0)); // past the last slide: the last one shows
    builder.page(QStringLiteral("演示文稿"), 400, 300, 255).events(events.bytes());
    MemoryStream document(presentation);
    CompressStream(&document, builder.currentPage()->BackgroundStream.get());
    const QString path = dir.file(QStringLiteral("slides.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

// Each second shows the slide the steps before it reached, centred in the
// viewer (1.37 times the page height plus 2, so the page is widened), and
// the drawing over it.
TEST_F(RenderCommandTest, SlideShowPageShowsTheSlideOfEachSecond)
{
    const QString lesson = slideLesson(dir, colouredSlidesPdf(kSlides));
    const struct
    {
        int second;
        int slide;
    } rows[] = {{1, 1}, {2, 2}, {4, 3}, {6, 2}, {7, 2}, {8, 3}};
    for (const auto& row : rows) {
        const QString png = dir.file(QStringLiteral("at%1.png").arg(row.second));
        ASSERT_EQ(run({lesson, "--page", "1", "--second", QString::number(row.second), "-o", png}),
                  cli::kExitOk)
            << err.toStdString();
        const QImage image(png);
        EXPECT_EQ(image.size(), QSize(413, 300));
        EXPECT_TRUE(near(image.pixel(200, 150), kSlides[row.slide - 1])) << row.second;
        EXPECT_EQ(image.pixel(2, 150), kWhite) << "the slide is centred in the viewer";
        EXPECT_EQ(image.pixel(50, 10) == kRed, row.second > 4) << row.second;
    }
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

// Without the converter the drawing still shows, over a white page, and the
// tool says why there are no slides.
TEST_F(RenderCommandTest, SlideShowPageWithoutTheConverterIsWhite)
{
    const ScopedEnvironment noConverter("LSN_SOFFICE", dir.file("no-soffice-here"));
    const ScopedEnvironment cache("XDG_CACHE_HOME", dir.file("cache"));
    const QString lesson = slideLesson(dir, flatPresentation(kSlides));
    ASSERT_EQ(run({lesson, "--page", "1", "-o", dir.file("white.png")}), cli::kExitOk);
    const QImage image(dir.file("white.png"));
    EXPECT_EQ(image.size(), QSize(413, 300));
    EXPECT_EQ(image.pixel(200, 150), kWhite);
    EXPECT_EQ(image.pixel(50, 10), kRed);
    EXPECT_TRUE(err.contains("page 1: slides not shown: LibreOffice (soffice) is not installed"))
        << err.toStdString();
}

// A page the thumbnailer's smaller budget stops is still drawn whole by
// `render --page`; the thumbnail shows what was drawn and says where it
// stopped.
TEST_F(RenderCommandTest, ThumbnailStopsWhereItsBudgetEnds)
{
    CoursewareBuilder builder;
    MemoryStream events;
    // The floating region moved over the whole page 1,000 times: 120 million
    // pixels of work as counted, though the moves themselves are quick (so
    // the thumbnail's deadline never comes first).
    RegionMove move;
    move.right = 400, move.bottom = 300, move.op = 1;
    for (int i = 0; i < 1000; ++i)
        AppendRecord(events, 0, move);
    AppendRecord(events, 0, moveTo(100, 150));
    AppendRecord(events, 0, pen(300, 150, 20, 16));
    builder.page(QStringLiteral("第 1 节"), 400, 300, 39).events(events.bytes());
    const QString lesson = dir.file("erasures.lsn");
    ASSERT_TRUE(builder.save(lesson));

    ASSERT_EQ(run({lesson, "--page", "1", "-o", dir.file("page.png")}), cli::kExitOk);
    EXPECT_FALSE(err.contains("stopped")) << err.toStdString();
    EXPECT_EQ(QImage(dir.file("page.png")).pixel(200, 150), kRed);

    ASSERT_EQ(run({lesson, "--thumbnail", "100", "-o", dir.file("thumb.png")}), cli::kExitOk);
    EXPECT_TRUE(err.contains("page 1 stopped after 100 million pixels of drawing work"))
        << err.toStdString();
    const QImage thumb(dir.file("thumb.png"));
    EXPECT_EQ(thumb.size(), QSize(100, 75));
    EXPECT_EQ(thumb.pixel(50, 37), kWhite);
}

} // namespace
} // namespace lsn::test
