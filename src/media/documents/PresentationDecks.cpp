/*
 * Opens presentation bytes as slide decks, and keeps slow conversions off the calling thread when
 * asked to. open() runs under mutex_: it tries the last deck, then the remembered failures, then
 * whatever needs no conversion, and otherwise starts a single worker and answers Converting. The
 * worker converts without the lock, notes a failure under it and then calls `finished`; the next
 * open() looks to the cache or failed_ for the outcome. deckOf() makes the deck, which guards its
 * pages with a mutex of its own.
 */
#include "media/documents/PresentationDecks.h"

#include "media/documents/DocumentKind.h"
#include "media/documents/PdfPages.h"

#include <QRect>

namespace lsn {
namespace {

// Slides are drawn at the viewer's size when they are shown; the last few
// are kept, since a lesson moves back and forth between neighbours.
class PdfDeck : public SlideDeck
{
public:
    explicit PdfDeck(std::unique_ptr<PdfPages> pages) : pages_(std::move(pages)) {}

    int slideCount() const override { return pages_->pageCount(); }

    // `number` counts from 1, the pages of PdfPages from 0. The lock is held while drawing too,
    // since PdfPages serves one thread at a time.
    QImage slide(int number, QSize box) override
    {
        const std::lock_guard lock(mutex_);
        for (const Drawn& drawn : drawn_) {
            if (drawn.number == number && drawn.box == box)
                return drawn.image;
        }
        QImage image = pages_->renderToFit(number - 1, box);
        // The slide drawn longest ago goes, even if it was just shown again: with 1, 2 and 3 kept,
        // drawing 4 drops 1. A changed box counts as a new drawing.
        if (drawn_.size() >= kKept)
            drawn_.erase(drawn_.begin());
        drawn_.push_back({number, box, image});
        return image;
    }

private:
    struct Drawn
    {
        int number = 0;
        QSize box;
        QImage image;
    };
    static constexpr size_t kKept = 3;

    std::mutex mutex_;
    std::unique_ptr<PdfPages> pages_;
    std::vector<Drawn> drawn_;
};

} // namespace

SlideDeckProblem slideDeckProblem(DocumentPdfStatus status)
{
    switch (status) {
    case DocumentPdfStatus::Ready:
        return SlideDeckProblem::None;
    case DocumentPdfStatus::ConverterMissing:
        return SlideDeckProblem::ConverterMissing;
    case DocumentPdfStatus::NotADocument:
        return SlideDeckProblem::NotAPresentation;
    case DocumentPdfStatus::Failed:
    case DocumentPdfStatus::TimedOut:
    case DocumentPdfStatus::Cancelled:
        break;
    }
    return SlideDeckProblem::ConversionFailed;
}

PresentationDecks::PresentationDecks(DocumentPdfSource source) : source_(std::move(source)) {}

PresentationDecks::~PresentationDecks()
{
    // The flag is set before the join, so that the worker's cancel check can end the conversion
    // early. mutex_ is not taken, as the worker needs it to finish.
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
}

void PresentationDecks::convertInBackground(std::function<void()> finished)
{
    const std::lock_guard lock(mutex_);
    finished_ = std::move(finished);
}

SlideDeckOpening PresentationDecks::open(const QByteArray& presentation)
{
    const std::lock_guard lock(mutex_);
    const QString digest = DocumentCache::digest(presentation);
    if (lastDeck_ && digest == lastDigest_)
        return {lastDeck_, SlideDeckProblem::None, {}};
    // Failures are looked up only in background mode; without a callback, open() tries the
    // conversion again.
    if (finished_) {
        if (const auto failed = failed_.find(digest); failed != failed_.end())
            return deckOf(failed->second, digest);
        // A PDF, or one converted before, opens at once; so does a
        // presentation that cannot be converted at all.
        const QString suffix = documentSuffix(presentation, QStringLiteral("ppt"));
        // An unknown kind or an absent converter counts as ready because there is no conversion to
        // wait for: pdfOf() below can give the reason right away.
        const bool ready = suffix == QLatin1String("pdf") || suffix.isEmpty() ||
                           source_.cache().pdf(digest) || !source_.converter().available();
        if (!ready) {
            startConversion(presentation, digest);
            return {nullptr, SlideDeckProblem::Converting, {}};
        }
    }
    // Old binary presentations are slide shows; the stored file kept no name.
    return deckOf(source_.pdfOf(presentation, QStringLiteral("ppt"), digest), digest);
}

void PresentationDecks::startConversion(const QByteArray& presentation, const QString& digest)
{
    if (converting_)
        return; // the page asks again when the conversion in progress is over
    // The previous worker has cleared converting_ and is done with mutex_, so this waits at most
    // for its `finished` call. Assigning to a thread that is still joinable would end the program.
    if (worker_.joinable())
        worker_.join();
    converting_ = true;
    // The worker gets its own copy, so it can convert without mutex_ while open() goes on using
    // source_.
    DocumentPdfSource source = source_;
    source.converter().setCancelCheck([this] { return cancelled_.load(); });
    worker_ = std::thread([this, source, presentation, digest]() mutable {
        const DocumentPdf pdf = source.pdfOf(presentation, QStringLiteral("ppt"), digest);
        std::function<void()> finished;
        {
            const std::lock_guard lock(mutex_);
            if (pdf.status != DocumentPdfStatus::Ready)
                failed_[digest] = pdf;
            // Copied under the lock but called after it is released. converting_ is already false
            // by then, so an open() that follows the call can start another conversion.
            finished = finished_;
            converting_ = false;
        }
        if (finished && !cancelled_)
            finished();
    });
}

SlideDeckOpening PresentationDecks::deckOf(const DocumentPdf& pdf, const QString& digest)
{
    SlideDeckOpening opening;
    opening.problem = slideDeckProblem(pdf.status);
    opening.detail = pdf.detail;
    if (pdf.status != DocumentPdfStatus::Ready)
        return opening;
    PdfProblem problem = PdfProblem::None;
    std::unique_ptr<PdfPages> pages = PdfPages::load(pdf.pdf, &problem);
    if (!pages) {
        opening.problem = SlideDeckProblem::Unreadable;
        opening.detail = problem == PdfProblem::Locked ? QStringLiteral("protected by a password")
                                                       : QStringLiteral("damaged PDF");
        return opening;
    }
    opening.deck = std::make_shared<PdfDeck>(std::move(pages));
    // Set only once a deck exists, so a failed opening leaves the previous deck and its digest
    // paired.
    lastDigest_ = digest;
    lastDeck_ = opening.deck;
    return opening;
}

} // namespace lsn
