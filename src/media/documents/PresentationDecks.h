#pragma once

#include "core/render/SlideDeck.h"
#include "media/documents/DocumentPdf.h"

#include <QString>
#include <memory>
#include <mutex>

// Opens the presentations of slide-show pages for the replay: the stored
// bytes become a PDF (converted once per content, then cached) whose pages
// Poppler draws as the slides. The deck last opened is kept, so seeking
// within a page or showing it again costs no conversion and no reload.
namespace lsn {

class PresentationDecks : public SlideDeckOpener
{
public:
    explicit PresentationDecks(DocumentPdfSource source = {});

    SlideDeckOpening open(const QByteArray& presentation) override;

    DocumentPdfSource& source() { return source_; }

private:
    std::mutex mutex_;
    DocumentPdfSource source_;
    QString lastDigest_;
    std::shared_ptr<SlideDeck> lastDeck_;
};

// The problem shown for a document whose PDF could not be had.
SlideDeckProblem slideDeckProblem(DocumentPdfStatus status);

} // namespace lsn
