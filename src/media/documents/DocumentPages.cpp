/*
 * Loads a PDF once and pushes its pages, rendered one at a time, through a callback that can stop
 * the loop.
 */
#include "media/documents/DocumentPages.h"

#include <algorithm>

namespace lsn {

DocumentPagesResult
documentPages(const QByteArray& pdf, double dpi, int maxPages,
              const std::function<bool(int index, int total, const QImage&)>& take)
{
    DocumentPagesResult result;
    const std::unique_ptr<PdfPages> pages = PdfPages::load(pdf, &result.problem);
    if (!pages)
        return result;
    result.pageCount = pages->pageCount();
    const int total = std::clamp(result.pageCount, 0, std::max(maxPages, 0));
    result.cut = total < result.pageCount;
    for (int index = 0; index < total; ++index) {
        ++result.taken;
        if (!take(index, total, pages->render(index, dpi))) {
            // Stopping on the last page is no cancel: with total 3, a stop at index 2 gives 3 < 3,
            // false.
            result.cancelled = index + 1 < total;
            break;
        }
    }
    return result;
}

} // namespace lsn
