/*
 * Checks page drawing, page-by-page delivery and format detection on small generated decks. The
 * PDF decks come from colouredSlidesPdf, which gives each slide one known colour, so a single
 * centre pixel tells which page was drawn. PdfPages is tested directly, then documentPages passes
 * the same kind of deck to a callback whose return value decides whether it goes on. The last test
 * needs only byte strings, since documentSuffix looks for marks in the data and not for a readable
 * document.
 */
#include "media/documents/PdfPages.h"

#include "DocumentTestSupport.h"
#include "media/documents/DocumentKind.h"
#include "media/documents/DocumentPages.h"
#include "support/SlideFixtures.h"

#include <gtest/gtest.h>

// PDF pages drawn by Poppler, and telling documents apart by their bytes.
namespace lsn::test {
namespace {

TEST(PdfPages, DrawsEveryPageToFitABox)
{
    const auto pages = PdfPages::load(colouredSlidesPdf(kDeckColours));
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(pages->pageSize(0), QSizeF(400, 300));
    for (int i = 0; i < 3; ++i) {
        // A box wider than the page's aspect: the height decides.
        const QImage page = pages->renderToFit(i, QSize(900, 450));
        // The 400 x 300 page grows by min(900/400, 450/300) = 1.5, giving 600 x 450.
        EXPECT_EQ(page.size(), QSize(600, 450)) << i;
        EXPECT_TRUE(nearColour(centre(page), kDeckColours[i])) << i;
    }
    // A point is 1/72 inch, so 144 dpi doubles 400 x 300.
    EXPECT_EQ(pages->render(0, 144).size(), QSize(800, 600));
    // Valid indexes are 0 to 2; one past either end gives a null image.
    EXPECT_TRUE(pages->renderToFit(3, QSize(100, 100)).isNull());
    EXPECT_TRUE(pages->renderToFit(-1, QSize(100, 100)).isNull());
}

TEST(PdfPages, RefusesWhatIsNoPdf)
{
    const QByteArray pdf = colouredSlidesPdf(kDeckColours);
    const QByteArray cases[] = {QByteArray(), QByteArray("not a pdf at all"), pdf.left(60),
                                QByteArray("%PDF-1.4\n") + QByteArray(500, 'x')};
    for (const QByteArray& bytes : cases) {
        // Starts as None, so finding Damaged afterwards proves that load() set it.
        PdfProblem problem = PdfProblem::None;
        EXPECT_FALSE(PdfPages::load(bytes, &problem)) << bytes.left(20).toStdString();
        EXPECT_EQ(problem, PdfProblem::Damaged);
    }
}

// Pages handed over in order at the resolution asked for, no more than
// allowed, and no more once the taker says stop.
TEST(DocumentPages, HandedOverInOrderWithinTheLimit)
{
    const QByteArray pdf = colouredSlidesPdf(kDeckColours + kDeckColours); // six pages
    const struct
    {
        int maxPages;
        // 99 is beyond the six pages, so such a row never stops early.
        int stopAfter; // the taker says stop after this many
        int taken;
        bool cut;
        bool cancelled;
    } rows[] = {
        {255, 99, 6, false, false},
        {4, 99, 4, true, false},
        {255, 2, 2, false, true},
        {0, 99, 0, true, false},
    };
    for (const auto& row : rows) {
        std::vector<int> totals;
        std::vector<QImage> pictures;
        const DocumentPagesResult result =
            documentPages(pdf, 36, row.maxPages, [&](int index, int total, const QImage& page) {
                EXPECT_EQ(index, int(pictures.size()));
                totals.push_back(total);
                pictures.push_back(page);
                // With stopAfter 2 the second call returns false: that page still counts as taken,
                // and the result is cancelled, not cut.
                return int(pictures.size()) < row.stopAfter;
            });
        EXPECT_EQ(result.pageCount, 6);
        EXPECT_EQ(result.taken, row.taken) << row.maxPages << " " << row.stopAfter;
        EXPECT_EQ(result.cut, row.cut) << row.maxPages;
        EXPECT_EQ(result.cancelled, row.cancelled) << row.stopAfter;
        ASSERT_EQ(int(pictures.size()), row.taken);
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].size(), QSize(200, 150)) << "36 dpi of a 400 x 300 point page";
            EXPECT_TRUE(nearColour(centre(pictures[i]), kDeckColours[qsizetype(i % 3)]));
            // The total announced is already capped: 4 for a limit of 4, 6 for a limit of 255.
            EXPECT_EQ(totals[i], std::min(row.maxPages, 6));
        }
    }
    EXPECT_EQ(
        documentPages("damaged", 72, 255, [](int, int, const QImage&) { return true; }).problem,
        PdfProblem::Damaged);
}

TEST(DocumentKind, ToldFromTheBytes)
{
    const struct
    {
        QByteArray bytes;
        // The hint settles only what the bytes leave open: doc and ppt share one header, so "doc"
        // picks doc and no hint means ppt. It loses to a Word entry in a zip, and cannot give
        // unrecognised bytes a suffix.
        QString hint;
        QString suffix;
    } rows[] = {
        {"%PDF-1.7\n", {}, "pdf"},
        {QByteArray::fromHex("d0cf11e0a1b11ae1") + "rest", "doc", "doc"},
        {QByteArray::fromHex("d0cf11e0a1b11ae1") + "rest", {}, "ppt"},
        {"PK\x03\x04....[Content_Types].xml....ppt/slides/slide1.xml", {}, "pptx"},
        {"PK\x03\x04....[Content_Types].xml....word/document.xml", "ppt", "docx"},
        {"PK\x03\x04....mimetypeapplication/vnd.oasis.opendocument.presentation", {}, "odp"},
        {"PK\x03\x04....mimetypeapplication/vnd.oasis.opendocument.text", {}, "odt"},
        {flatPresentation(kDeckColours), {}, "fodp"},
        {"{\\rtf1 hello}", {}, "rtf"},
        // Office writers may name the content types last: the central directory tells.
        {"PK\x03\x04" + QByteArray(200'000, '\0') + "[Content_Types].xml ppt/slides", {}, "pptx"},
        {"PK\x03\x04 some other archive", "ppt", {}},
        {"plain words", "ppt", {}},
        {{}, "ppt", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(documentSuffix(row.bytes, row.hint), row.suffix)
            << row.bytes.left(30).toStdString();
}

} // namespace
} // namespace lsn::test
