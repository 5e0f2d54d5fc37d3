// Showing a presentation on a slide-show page: a 30-slide deck (made here
// by LibreOffice from a flat presentation) shown the first time (converted)
// against LibreOffice's own PDF export of the same file, shown again from
// the cache against the first time, and the time to turn to another slide.
//
//   bench_slides [slides]
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"
#include "core/render/SlideDeck.h"
#include "media/documents/DocumentConverter.h"
#include "media/documents/PresentationDecks.h"
#include "support/SlideFixtures.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lsn;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at =
        size_t(std::clamp(p * double(values.size() - 1), 0.0, double(values.size() - 1)));
    return values[at];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int slides = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    DocumentConverter converter;
    if (!converter.available()) {
        std::printf("bench_slides: LibreOffice (soffice) is not installed\n");
        return 77;
    }
    QTemporaryDir work;
    QList<QColor> colours;
    for (int i = 0; i < slides; ++i)
        colours << QColor::fromHsv((i * 37) % 360, 200, 220);
    const QString fodp = work.filePath(QStringLiteral("deck.fodp"));
    {
        QFile file(fodp);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(test::flatPresentation(colours));
    }
    const ConversionResult made = converter.convert(fodp, QStringLiteral("pptx"), work.path());
    if (made.status != ConversionStatus::Converted) {
        std::printf("bench_slides: the deck could not be made: %s\n", qPrintable(made.detail));
        return 1;
    }
    const QByteArray pptx = readAll(made.outputPath);

    // Baseline: LibreOffice's own export of the file to PDF. Its start-up
    // time varies from run to run on a shared machine, so baseline and first
    // show alternate and each keeps its best.
    QElapsedTimer timer;
    QDir(work.path()).mkpath(QStringLiteral("export"));
    const auto exportPdf = [&] {
        timer.restart();
        const ConversionResult exported = converter.convert(
            made.outputPath, QStringLiteral("pdf"), work.filePath(QStringLiteral("export")));
        return exported.status == ConversionStatus::Converted ? double(timer.nsecsElapsed()) / 1e6
                                                              : -1.0;
    };

    const QSize viewer = slideViewerSize(768);
    const auto show = [&](const DocumentCache& cache) {
        PresentationDecks decks{DocumentPdfSource({}, cache)};
        QElapsedTimer shown;
        shown.start();
        const SlideDeckOpening opening = decks.open(pptx);
        if (!opening.deck)
            return -1.0;
        slideBackground(QSize(viewer.width(), 768), opening.deck->slide(1, viewer));
        return double(shown.nsecsElapsed()) / 1e6;
    };
    double exportMs = 1e300;
    double firstMs = 1e300;
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        const double exported = exportPdf();
        const double first =
            show(DocumentCache(work.filePath(QStringLiteral("cache%1").arg(round))));
        if (exported < 0 || first < 0)
            return 1;
        exportMs = std::min(exportMs, exported);
        firstMs = std::min(firstMs, first);
    }
    const DocumentCache cache(work.filePath(QStringLiteral("cache0")));
    const double cachedMs = show(cache);

    // Turning: each slide drawn at the viewer's size and matted into the page.
    PresentationDecks decks{DocumentPdfSource({}, cache)};
    const auto deck = decks.open(pptx).deck;
    std::vector<double> turns;
    for (int round = 0; round < 3; ++round) {
        for (int number = 1; number <= deck->slideCount(); ++number) {
            timer.restart();
            slideBackground(QSize(viewer.width(), 768), deck->slide(number, viewer));
            turns.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }

    // The editor: a slide-show page being recorded, stepped to the next
    // slide and back again; each step turns the slide under the ink and
    // appends its record.
    const std::unique_ptr<TickSource> ticks = systemTickSource();
    DrawCanvas canvas(*ticks);
    canvas.setSlideDecks(&decks);
    {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(viewer.width());
        page->Entry.setHeight(768);
        page->Entry.setColorIndex(255);
        page->BackgroundStream->assign(pptx);
        canvas.loadPage(page);
    }
    canvas.startRecording();
    std::vector<double> steps;
    for (int round = 0; round < 3; ++round) {
        for (int number = 2; number <= deck->slideCount(); ++number) {
            timer.restart();
            canvas.recordSlideStep(number, 1);
            canvas.composite();
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        canvas.recordSlideStep(1, 0);
    }
    canvas.stopRecording();
    if (canvas.shownSlide() != 1)
        return 1;

    std::printf("deck: %d slides, %lld bytes of pptx\n", slides, qlonglong(pptx.size()));
    std::printf("best of %d runs each\n", kRounds);
    std::printf("LibreOffice PDF export (baseline): %9.1f ms\n", exportMs);
    std::printf("first show (convert, load, draw):   %9.1f ms  ratio %.3f (goal <= 1.1)\n", firstMs,
                firstMs / exportMs);
    std::printf(
        "cached show (load, draw):           %9.1f ms  ratio %.4f of the first (goal < 0.05)\n",
        cachedMs, cachedMs / firstMs);
    std::printf("slide turn at %dx%d: median %.1f ms, p99 %.1f ms\n", viewer.width(),
                viewer.height(), percentile(turns, 0.5), percentile(turns, 0.99));
    std::printf("next slide while recording (step, record, page composed): median %.1f ms, "
                "p99 %.1f ms\n",
                percentile(steps, 0.5), percentile(steps, 0.99));
    return 0;
}
