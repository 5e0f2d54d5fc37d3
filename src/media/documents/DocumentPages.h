#pragma once

#include "media/documents/PdfPages.h"

#include <QByteArray>
#include <QImage>
#include <functional>

// A document's pages handed over one by one as pictures, for importing them
// as pages: at a resolution, at most as many as a courseware can hold, with
// progress and a way to stop.
namespace lsn {

struct DocumentPagesResult
{
    PdfProblem problem = PdfProblem::None;
    int pageCount = 0; // pages the document has
    int taken = 0;     // pictures handed over
    bool cut = false;  // the document has more pages than were allowed
    bool cancelled = false;
};

// Draws the pages of `pdf` at `dpi`, at most `maxPages` of them, and hands
// each to `take` (its 0-based index, the number that will be handed over,
// the picture) in order; `take` returns false to stop there. A picture that
// cannot be drawn is handed over null, so the numbering stays.
DocumentPagesResult
documentPages(const QByteArray& pdf, double dpi, int maxPages,
              const std::function<bool(int index, int total, const QImage&)>& take);

} // namespace lsn
