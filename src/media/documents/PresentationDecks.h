#pragma once

#include "core/render/SlideDeck.h"
#include "media/documents/DocumentPdf.h"

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// Opens the presentations of slide-show pages for the replay: the stored
// bytes become a PDF (converted once per content, then cached) whose pages
// Poppler draws as the slides. The deck last opened is kept, so seeking
// within a page or showing it again costs no conversion and no reload.
namespace lsn {

class PresentationDecks : public SlideDeckOpener
{
public:
    explicit PresentationDecks(DocumentPdfSource source = {});
    // Ends a conversion in progress (with the converter's processes) and
    // waits for its thread.
    ~PresentationDecks() override;
    PresentationDecks(const PresentationDecks&) = delete;
    PresentationDecks& operator=(const PresentationDecks&) = delete;

    // A conversion takes seconds: with this, a presentation that needs one
    // is converted on a thread of its own while open() answers Converting at
    // once, and `finished` is called on that thread when the conversion is
    // over (the caller then opens the presentation again). Without it,
    // open() converts before it returns.
    void convertInBackground(std::function<void()> finished);

    SlideDeckOpening open(const QByteArray& presentation) override;

    DocumentPdfSource& source() { return source_; }

private:
    SlideDeckOpening deckOf(const DocumentPdf& pdf, const QString& digest);
    // Starts converting on the worker unless it is busy. Under mutex_.
    void startConversion(const QByteArray& presentation, const QString& digest);

    std::mutex mutex_;
    DocumentPdfSource source_;
    QString lastDigest_;
    std::shared_ptr<SlideDeck> lastDeck_;

    std::function<void()> finished_;
    std::thread worker_;
    std::atomic<bool> converting_{false};
    std::atomic<bool> cancelled_{false};
    // How the background conversions that failed ended, by digest, so that
    // a page shown again says why instead of converting again.
    std::map<QString, DocumentPdf> failed_;
};

// The problem shown for a document whose PDF could not be had.
SlideDeckProblem slideDeckProblem(DocumentPdfStatus status);

} // namespace lsn
