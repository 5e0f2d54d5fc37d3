#include "DocumentTestSupport.h"
#include "media/documents/DocumentConverter.h"
#include "media/documents/DocumentImport.h"
#include "media/documents/PresentationDecks.h"
#include "support/SlideFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

// Presentations converted by LibreOffice for real. The deck is written as a
// flat OpenDocument file and saved as .pptx by LibreOffice once per run.
namespace lsn::test {
namespace {

// The deck is kept in the test's working folder between the processes ctest
// runs the cases in, so LibreOffice makes it once.
class LibreOfficeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        DocumentConverter converter;
        if (!converter.available())
            return;
        const QByteArray fodp = flatPresentation(kDeckColours);
        const QString folder = QDir::current().filePath(QStringLiteral("libreoffice-decks/") +
                                                        DocumentCache::digest(fodp).left(16));
        QDir().mkpath(folder);
        // A name that is all a shell or an option parser could trip on.
        const QString name = QStringLiteral("-deck 'one\" $two");
        const QString pptx = QDir(folder).filePath(name + QStringLiteral(".pptx"));
        if (QFileInfo(pptx).size() > 0) {
            made_ = {ConversionStatus::Converted, pptx, {}};
            return;
        }
        const QString source = QDir(folder).filePath(name + QStringLiteral(".fodp"));
        writeFile(source, fodp);
        made_ = converter.convert(source, QStringLiteral("pptx"), folder);
    }

    void SetUp() override
    {
        if (!DocumentConverter().available())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_EQ(made_.status, ConversionStatus::Converted) << made_.detail.toStdString();
        pptx_ = readFile(made_.outputPath);
    }

    static ConversionResult made_;
    QByteArray pptx_;
    TempDir cache_;
};

ConversionResult LibreOfficeTest::made_;

// The odd file name went through as one argument, and the presentation
// comes back as its three coloured slides, converted beside the caller. The
// PDF is kept by content: the next time no converter runs, so none needs to
// be there.
TEST_F(LibreOfficeTest, PresentationBecomesItsSlidesOnce)
{
    EXPECT_EQ(QFileInfo(made_.outputPath).fileName(), QStringLiteral("-deck 'one\" $two.pptx"));
    const DocumentCache cache(cache_.path());
    PresentationDecks decks(DocumentPdfSource({}, cache));
    std::atomic<int> finished{0};
    decks.convertInBackground([&] { ++finished; });
    EXPECT_EQ(decks.open(pptx_).problem, SlideDeckProblem::Converting);
    EXPECT_EQ(decks.open(pptx_).problem, SlideDeckProblem::Converting)
        << "one conversion at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 300'000));
    const SlideDeckOpening opening = decks.open(pptx_);
    ASSERT_TRUE(opening.deck) << opening.detail.toStdString();
    ASSERT_EQ(opening.deck->slideCount(), 3);
    for (int number = 1; number <= 3; ++number) {
        const QImage slide = opening.deck->slide(number, QSize(548, 400));
        EXPECT_FALSE(slide.isNull());
        EXPECT_LE(slide.width(), 548);
        EXPECT_LE(slide.height(), 400);
        EXPECT_TRUE(nearColour(centre(slide), kDeckColours[number - 1])) << number;
    }
    const auto kept = cache.pdf(DocumentCache::digest(pptx_));
    ASSERT_TRUE(kept);

    DocumentConverter missing;
    missing.setProgram(cache_.file("no-soffice"));
    const DocumentPdf again = DocumentPdfSource(missing, cache).pdfOf(pptx_);
    EXPECT_EQ(again.status, DocumentPdfStatus::Ready);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.pdf, *kept);
}

// Importing the presentation file (its odd name and all) gives its slides
// as pictures at the import resolution, in order.
TEST_F(LibreOfficeTest, PresentationImportsAsPictures)
{
    DocumentImport import{DocumentPdfSource({}, DocumentCache(cache_.path()))};
    std::vector<QImage> pictures;
    const DocumentImportResult result =
        import.run(made_.outputPath, {96, 255}, [&](int, int total, const QImage& picture) {
            EXPECT_EQ(total, 3);
            pictures.push_back(picture);
            return true;
        });
    ASSERT_EQ(result.status, DocumentImportStatus::Done) << result.detail.toStdString();
    ASSERT_EQ(pictures.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // 28 cm at 96 dpi.
        EXPECT_NEAR(pictures[size_t(i)].width(), 1058, 4);
        EXPECT_TRUE(nearColour(centre(pictures[size_t(i)]), kDeckColours[i])) << i;
    }
}

// A cut presentation is refused by the converter, and nothing is cached.
TEST_F(LibreOfficeTest, DamagedPresentationFails)
{
    const QByteArray damaged = pptx_.left(pptx_.size() / 3);
    const DocumentCache cache(cache_.path());
    PresentationDecks decks{DocumentPdfSource({}, cache)};
    const SlideDeckOpening opening = decks.open(damaged);
    EXPECT_FALSE(opening.deck);
    EXPECT_EQ(opening.problem, SlideDeckProblem::ConversionFailed);
    EXPECT_FALSE(opening.detail.isEmpty());
    EXPECT_FALSE(cache.pdf(DocumentCache::digest(damaged)));
}

} // namespace
} // namespace lsn::test
