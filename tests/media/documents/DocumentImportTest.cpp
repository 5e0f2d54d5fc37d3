/*
 * Runs whole imports on files written to a temporary folder and checks the status, the counts and
 * the pictures handed to the page callback. The PDF cache lies in that same folder, so tests share
 * no cached results. Stage and cancel callbacks are set before the run they watch and work on the
 * test's locals by reference. The size and resolution helpers are called directly, without files.
 */
#include "media/documents/DocumentImport.h"

#include "DocumentTestSupport.h"
#include "support/SlideFixtures.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

// Documents turned into page pictures, without LibreOffice: PDF files go
// straight to Poppler, and the converter's failures come back as statuses.
namespace lsn::test {
namespace {

DocumentImport importWithCache(const TempDir& dir, DocumentConverter converter = {})
{
    return DocumentImport(
        DocumentPdfSource(std::move(converter), DocumentCache(dir.file("cache"))));
}

// A PDF of 2,000 pages gives the first 255 in order, says it was cut, and
// stops at once when cancelled.
TEST(DocumentImport, LongPdfStopsAtTheLimitAndCancels)
{
    TempDir dir;
    QList<QColor> colours;
    // The three colours repeat, so neighbouring pages differ and a skipped or swapped page shows:
    // index 254 must be yellow, as 254 % 3 is 2.
    for (int i = 0; i < 2000; ++i)
        colours << kDeckColours[i % kDeckColours.size()];
    writeFile(dir.file("long.pdf"), colouredSlidesPdf(colours));

    DocumentImport import = importWithCache(dir);
    std::vector<DocumentImportStage> stages;
    import.setStageChanged([&](DocumentImportStage stage) { stages.push_back(stage);
});
int lastIndex = -1;
int lastTotal = 0;
bool coloursRight = true;
const DocumentImportResult result =
    import.run(dir.file("long.pdf"), {18, 255}, [&](int index, int total, const QImage& page) {
        // One wrong page keeps the flag false for good. The null test comes first, so no pixel is
        // read from an empty picture.
        coloursRight = coloursRight && !page.isNull() &&
                       nearColour(page.pixel(page.width() - 5, page.height() - 5), colours[index]);
        lastIndex = index;
        lastTotal = total;
        return true;
    });
EXPECT_EQ(result.status, DocumentImportStatus::Done);
EXPECT_EQ(result.pageCount, 2000);
EXPECT_EQ(result.taken, 255);
EXPECT_TRUE(result.cut);
EXPECT_EQ(lastIndex, 254);
EXPECT_EQ(lastTotal, 255);
EXPECT_TRUE(coloursRight);
// Compared before the second run, since the callback stays set and appends to the same vector. The
// extra parentheses keep the macro from splitting the list at its commas.
EXPECT_EQ(stages, (std::vector{DocumentImportStage::Reading, DocumentImportStage::Converting,
                               DocumentImportStage::Drawing}));

int handed = 0;
    import.setCancelCheck([&] { return handed >= 10;
    } // namespace
);
const DocumentImportResult cancelled =
    import.run(dir.file("long.pdf"), {18, 255}, [&](int, int, const QImage&) {
        ++handed;
        return true;
    });
// The check turns true with the tenth picture, so exactly ten means it is asked again before an
// eleventh is handed over.
EXPECT_EQ(cancelled.status, DocumentImportStatus::Cancelled);
EXPECT_EQ(handed, 10);
} // namespace lsn::test

TEST(DocumentImport, FailuresSayWhy)
{
    TempDir dir;
    writeFile(dir.file("deck.fodp"), flatPresentation(kDeckColours));
    // Starts as a PDF but breaks off inside its first object, so it must count as damaged, not as
    // no document.
    writeFile(dir.file("damaged.pdf"), "%PDF-1.4\n1 0 obj <<");
    writeFile(dir.file("notes.txt"), "just words\n");
    const QString hangs = dir.file("hangs");
    writeFile(hangs, "#!/bin/sh\nsleep 60\n");
    QFile::setPermissions(hangs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct
    {
        const char* file;
        QString program;
        DocumentImportStatus status;
    } rows[] = {
        {"absent.pptx", {}, DocumentImportStatus::FileMissing},
        {"deck.fodp", dir.file("no-soffice"), DocumentImportStatus::ConverterMissing},
        {"deck.fodp", hangs, DocumentImportStatus::TimedOut},
        {"damaged.pdf", {}, DocumentImportStatus::Damaged},
        {"notes.txt", {}, DocumentImportStatus::NotADocument},
    };
    for (const auto& row : rows) {
        DocumentConverter converter;
        // Rows without a program get a path that does not exist, so an installed LibreOffice is
        // never used and their own status must win over ConverterMissing.
        converter.setProgram(row.program.isEmpty() ? dir.file("no-soffice") : row.program);
        converter.setTimeoutMs(300);
        DocumentImport import = importWithCache(dir, converter);
        int handed = 0;
        const DocumentImportResult result =
            import.run(dir.file(row.file), {}, [&](int, int, const QImage&) { return ++handed; });
        EXPECT_EQ(result.status, row.status) << row.file;
        EXPECT_EQ(handed, 0) << row.file;
    }
}

TEST(DocumentImport, PictureSizeAndResolutionSettings)
{
    const QImage wide(2000, 1000, QImage::Format_RGB32);
    const struct
    {
        QImage picture;
        bool byWidth;
        int limit;
        QSize size;
    } rows[] = {
        {wide, true, 1024, {1024, 512}},
        {wide, false, 900, {1800, 900}},
        {wide, true, 4000, {2000, 1000}},
        {wide, true, 0, {2000, 1000}},
        {QImage(10, 3000, QImage::Format_RGB32), true, 5, {5, 1500}},
    };
    // The other side follows in proportion: width 2000 to 1024 turns height 1000 into 512. A limit
    // of 0 or above the picture's size leaves it unchanged.
    for (const auto& row : rows)
        EXPECT_EQ(limitPictureSize(row.picture, row.byWidth, row.limit).size(), row.size)
            << row.limit;

    EXPECT_EQ(importResolutionDpi(QStringLiteral("4")), 150);
    EXPECT_EQ(importResolutionDpi(QStringLiteral("1")), 72);
    EXPECT_EQ(importResolutionDpi(QStringLiteral("6")), 300);
    // Anything but a known setting gives 0, including the neighbours of the range, 0 and 7.
    for (const char* bad : {"0", "7", "", "x", "-1"})
        EXPECT_EQ(importResolutionDpi(QString::fromLatin1(bad)), 0) << bad;
}

} // namespace
} // namespace lsn::test
