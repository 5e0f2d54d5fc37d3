#include "core/render/LessonBudget.h"

#include "core/format/StreamZLibListV3.h"

#include <algorithm>
#include <limits>

namespace lsn {

namespace {

// a * b, held below what the budget's counters can add to.
qint64 saturatedProduct(qint64 a, qint64 b)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max() / 64;
    return a > 0 && b > most / a ? most : a * b;
}

} // namespace

LessonBudget::LessonBudget(qint64 fileBytes)
    : left_(kLessonFloorPixels +
            saturatedProduct(std::max<qint64>(0, fileBytes), kLessonPixelsPerByte))
{}

LessonBudget LessonBudget::ofPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages)
{
    std::vector<std::pair<qint64, qint64>> spans; // [start, end) in the file
    qint64 inMemory = 0;
    for (const auto& page : pages) {
        if (!page)
            continue;
        if (page->Entry.blobSize() > 0)
            spans.emplace_back(page->Entry.blobOffset(),
                               qint64(page->Entry.blobOffset()) + page->Entry.blobSize());
        else
            inMemory += storedBytes(*page);
    }
    std::sort(spans.begin(), spans.end());
    qint64 covered = 0;
    qint64 reached = 0;
    for (const auto& [start, end] : spans) {
        covered += std::max<qint64>(0, end - std::max(start, reached));
        reached = std::max(reached, end);
    }
    return LessonBudget(covered + inMemory);
}

qint64 LessonBudget::forStoredBytes(qint64 storedBytes)
{
    const qint64 scaled = saturatedProduct(std::max<qint64>(0, storedBytes), kPixelsPerStoredByte);
    return std::min(WorkBudget::kPagePixels, std::max(kPageFloorPixels, scaled));
}

qint64 LessonBudget::storedBytes(const TStreamZLibListV3& page)
{
    if (page.Entry.blobSize() > 0)
        return page.Entry.blobSize();
    if (page.PageBlob.size() > 0)
        return page.PageBlob.size();
    return page.EventStream ? page.EventStream->size() : 0;
}

qint64 LessonBudget::pageBudget(const TStreamZLibListV3& page) const
{
    return std::max(kLeastPagePixels, std::min(forStoredBytes(storedBytes(page)), left_));
}

} // namespace lsn
