#pragma once

#include "core/raster/WorkBudget.h"

#include <QtGlobal>
#include <memory>
#include <vector>

namespace lsn {

class TStreamZLibListV3;

// What drawing many pages in one run may cost: a whole lesson rendered, or
// exported to PDF or video. Each page's budget (WorkBudget) alone lets a
// small hostile page ask for seconds of drawing, and a file of hundreds of
// them for many minutes. So in such a run what a page may draw grows with
// the bytes it takes in its file, and the pages share a total that grows
// with the file's size: drawing is bounded by what was stored.
//
// Real pages draw tens of counted pixels per byte they store (bench_budget:
// the hour-long benchmark page 40, the benchmark lesson's pages 50 and the
// demo lesson's costliest 42, counting their drawing without their voice;
// a tenth of that with it), hostile ones hundreds of thousands. A page's own
// factor is two hundred times the highest measured: a region dragged over a
// whole page costs its area at every step for a few bytes, and a real page
// with seconds of such dragging (a minute of voice, ~100 KB) must still draw
// whole. The file's factor is twenty times the highest measured page, voice
// left out: over a whole lesson its voice alone is most of its bytes. The
// floors let a page of few bytes fill the largest page several times over,
// and a file of few bytes draw two pages at WorkBudget's limit.
//
// The player, the editor and a single page drawn by the tool keep
// WorkBudget's own limit: a page being recorded or edited grows past what
// its file held, and one page costs a few seconds at most.
class LessonBudget
{
public:
    // What a page may draw per byte it takes in its file.
    static constexpr qint64 kPixelsPerStoredByte = 10000;
    // What all the pages of a file may draw per byte of the file.
    static constexpr qint64 kLessonPixelsPerByte = 1000;
    // What any page may draw however few bytes it takes: the largest page
    // (4096 x 2048) filled seven times, more than the hour-long page draws.
    static constexpr qint64 kPageFloorPixels = qint64(64) * 1000 * 1000;
    // What all the pages of a file may draw beyond their bytes' share: two
    // pages at WorkBudget's limit, some eight seconds of drawing.
    static constexpr qint64 kLessonFloorPixels = 2 * WorkBudget::kPagePixels;
    // What a page may draw once the total is spent: a hostile file's later
    // pages still show their first records and say where they stopped.
    static constexpr qint64 kLeastPagePixels = qint64(1) * 1000 * 1000;

    // For the pages of a file of `fileBytes`.
    explicit LessonBudget(qint64 fileBytes);
    // For `pages` of one file, where its size is not at hand: the bytes
    // their blobs cover in it, each byte once however many pages' table
    // entries point at it.
    static LessonBudget ofPages(const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages);

    // What a page taking `storedBytes` in its file may draw on its own.
    static qint64 forStoredBytes(qint64 storedBytes);
    // The bytes `page` takes in its file (its blob); for a page made in
    // memory, the bytes of its records.
    static qint64 storedBytes(const TStreamZLibListV3& page);

    // What `page` may draw next: its own budget, within what the file has
    // left.
    qint64 pageBudget(const TStreamZLibListV3& page) const;
    // Counts what a page drew.
    void spend(qint64 pixels) { left_ -= std::max<qint64>(0, pixels); }
    qint64 left() const { return left_; }

private:
    qint64 left_;
};

} // namespace lsn
