#pragma once

#include <QtGlobal>
#include <stop_token>

namespace lsn {

// What drawing one page may cost, counted in the pixels its records touch.
// Every replay of a page (rendering, the thumbnail, exports, the player, the
// editor's open, a student's notes) draws against one: a small hostile file
// can ask for any amount of drawing, and past the budget the page stops
// drawing there while the rest of the program goes on. A stop token ends the
// drawing early when the program is closing.
class WorkBudget
{
public:
    // Generous enough that no real lesson page meets it.
    static constexpr qint64 kPagePixels = qint64(16) * 1000 * 1000 * 1000;
    // The thumbnailer runs while a file manager waits.
    static constexpr qint64 kThumbnailPixels = qint64(2) * 1000 * 1000 * 1000;

    explicit WorkBudget(qint64 limit = kPagePixels) : limit_(limit) {}

    // Counts `pixels` of drawing; false once the budget is spent (and from
    // then on).
    bool charge(qint64 pixels)
    {
        used_ += qMax<qint64>(pixels, 0);
        return used_ <= limit_;
    }
    bool spent() const { return used_ > limit_; }
    qint64 used() const { return used_; }
    qint64 limit() const { return limit_; }
    void setLimit(qint64 limit) { limit_ = limit; }
    // A new page starts with the whole budget.
    void reset() { used_ = 0; }

private:
    qint64 limit_;
    qint64 used_ = 0;
};

} // namespace lsn
