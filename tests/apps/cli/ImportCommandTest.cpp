#include "CliRun.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "support/SlideFixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

// lsn import with PDF files, which need no LibreOffice.
namespace lsn::test {
namespace {

// One colour per slide, in slide order. They differ by far more than the tolerance of near(), so
// no two can be confused.
const QList<QColor> kColours{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

// The courseware with the page count its loading returned. It is handed around by pointer, so
// references to its pages hold for as long as the caller keeps the Loaded.
struct Loaded
{
    TStreamZLibListV3ListV3 courseware;
    int pages = -1;
};

std::unique_ptr<Loaded> load(const QString& path)
{
    auto loaded = std::make_unique<Loaded>();
    loaded->pages = loaded->courseware.LoadFromFile(path);
    // Loading alone does not parse the page blobs, so each is parsed here before a test looks at
    // its contents. A blob that fails is reported with its parse error, and the load carries on
    // with the next page.
    for (const auto& page : loaded->courseware.Pages)
        EXPECT_GE(page->ParseBlob(), 0) << page->parseError().message.toStdString();
    return loaded;
}

QImage background(const TStreamZLibListV3& page)
{
    const MemoryStream& stream = *page.BackgroundStream;
    // The view only borrows the stream's bytes, but the decoded image has its own pixels and may
    // outlive the page.
    return QImage::fromData(QByteArrayView(stream.data(), qsizetype(stream.size())));
}

bool near(QRgb pixel, const QColor& colour)
{
    // Each channel may be off by up to 16 either way: a green of 160 accepts 144 to 176.
    return std::abs(qRed(pixel) - colour.red()) <= 16 &&
           std::abs(qGreen(pixel) - colour.green()) <= 16 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 16;
}

// A name an option parser or a shell could trip on becomes pages whose
// background is the page's picture; appending puts the new pages after the
// old ones and numbers their titles on.
TEST(ImportCommand, PdfBecomesPicturePagesAndAppends)
{
    TempDir dir;
    const QString pdf = dir.file("-slides 'one\" $two.pdf");
    writeFile(pdf, colouredSlidesPdf(kColours));

    const CliRun first = runLsn({"import", "-o", dir.file("out.lsn"), "--size", "600", "--", pdf});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    {
        // The inner scope frees the first courseware before the append run reads the same file.
        const auto loaded = load(dir.file("out.lsn"));
        ASSERT_EQ(loaded->pages, 3);
        for (int i = 0; i < 3; ++i) {
            const TStreamZLibListV3& page = *loaded->courseware.Pages[size_t(i)];
            EXPECT_EQ(page.Entry.title(), QStringLiteral("第 %1 节").arg(i + 1));
            EXPECT_EQ(page.Entry.width(), 600);
            EXPECT_EQ(page.Entry.height(), 450);
            const QImage picture = background(page);
            // Must stop the test on a mismatch, since the pixel at 500, 400 is only valid in a
            // picture of this size.
            ASSERT_EQ(picture.size(), QSize(600, 450));
            EXPECT_TRUE(near(picture.pixel(500, 400), kColours[i])) << i;
        }
    }

    // With --by-height the 150 is the height, where --size 600 above set the width. The 4 to 3
    // slides become 200 x 150, which holds the pixel sampled at 150, 120.
    const CliRun appended =
        runLsn({"import", "--append", dir.file("out.lsn"), "-o", dir.file("more.lsn"),
                "--by-height", "--size", "150", "--", pdf});
    ASSERT_EQ(appended.code, 0) << appended.err.toStdString();
    const auto loaded = load(dir.file("more.lsn"));
    ASSERT_EQ(loaded->pages, 6);
    EXPECT_EQ(loaded->courseware.Pages[0]->Entry.width(), 600);
    EXPECT_TRUE(near(background(*loaded->courseware.Pages[1]).pixel(500, 400), kColours[1]))
        << "the old pages keep their pictures";
    // Index 3 is the first appended page: its title continues at 4, while its colour starts again
    // at the first slide's.
    const TStreamZLibListV3& fourth = *loaded->courseware.Pages[3];
    EXPECT_EQ(fourth.Entry.title(), QStringLiteral("第 4 节"));
    EXPECT_EQ(fourth.Entry.height(), 150);
    EXPECT_TRUE(near(background(fourth).pixel(150, 120), kColours[0]));
}

// 2,000 pages: the first 255 are written, and the exit code and the message
// say that the rest were left out.
TEST(ImportCommand, LongPdfKeepsTheFirst255Pages)
{
    TempDir dir;
    QList<QColor> colours;
    for (int i = 0; i < 2000; ++i)
        colours << kColours[i % 3];
    writeFile(dir.file("long.pdf"), colouredSlidesPdf(colours));
    const CliRun run =
        runLsn({"import", dir.file("long.pdf"), "-o", dir.file("out.lsn"), "--resolution", "1"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("at most 255"))) << run.err.toStdString();
    // The progress total is the number of pages kept, not the 2,000 in the PDF.
    EXPECT_TRUE(run.err.contains(QStringLiteral("page 255/255")));
    const auto loaded = load(dir.file("out.lsn"));
    EXPECT_EQ(loaded->pages, 255);

    // Nothing fits into a full courseware.
    const CliRun full = runLsn({"import", dir.file("long.pdf"), "-o", dir.file("more.lsn"),
                                "--append", dir.file("out.lsn")});
    // Code 1 above meant a shortened result was written; 2 means nothing was.
    EXPECT_EQ(full.code, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.file("more.lsn")));
}

TEST(ImportCommand, RefusesWhatItCannotImport)
{
    TempDir dir;
    writeFile(dir.file("deck.fodp"), flatPresentation(kColours));
    writeFile(dir.file("slides.pdf"), colouredSlidesPdf(kColours));
    const QString hangs = dir.file("hangs");
    writeFile(hangs, "#!/bin/sh\nsleep 60\n");
    // Without the execute permission the script could not start, and the run would fail before
    // reaching the timeout.
    QFile::setPermissions(hangs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // The script sleeps for 60 seconds against a timeout of 1, so the import has to give up on
        // it by itself.
        const ScopedEnvironment hanging("LSN_SOFFICE", hangs);
        const ScopedEnvironment cache("XDG_CACHE_HOME", dir.file("cache"));
        const CliRun run =
            runLsn({"import", dir.file("deck.fodp"), "-o", dir.file("out.lsn"), "--timeout", "1"});
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("did not finish"))) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.file("out.lsn")));
    }
    // No file has this name, so the deck row must fail for want of a converter. The PDF rows never
    // need one and fail for their own reasons.
    const ScopedEnvironment noConverter("LSN_SOFFICE", dir.file("no-soffice"));
    const struct
    {
        QStringList args;
        const char* says;
    } rows[] = {
        {{"import", dir.file("absent.pdf"), "-o", dir.file("out.lsn")}, "no such document"},
        {{"import", dir.file("slides.pdf")}, "usage"},
        {{"import", dir.file("slides.pdf"), "-o", dir.file("out.lsn"), "--resolution", "9"},
         "--resolution"},
        {{"import", dir.file("deck.fodp"), "-o", dir.file("out.lsn")}, "LibreOffice"},
        {{"import", dir.file("slides.pdf"), "-o", dir.file("out.lsn"), "--append",
          dir.file("slides.pdf")},
         "slides.pdf"},
    };
    for (const auto& row : rows) {
        const CliRun run = runLsn(row.args);
        EXPECT_EQ(run.code, 2) << row.says;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(row.says))) << run.err.toStdString();
        // All rows name the same output, so this also shows that no earlier row left one behind.
        EXPECT_FALSE(QFileInfo::exists(dir.file("out.lsn"))) << row.says;
    }
}

} // namespace
} // namespace lsn::test
