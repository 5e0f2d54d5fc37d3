/*
 * Keeps one page picture record at the head of a page's events by rebuilding the stream: new
 * record first, then the old bytes without any page picture record they began with.
 */
#include "core/events/PagePictureRecord.h"

#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"

#include <QtEndian>
#include <algorithm>
#include <limits>

namespace lsn {

namespace {

constexpr qint64 kRecordSize = kEventHeaderSize + ImageLayerOp::kSize;

// Record fields are 16-bit; a value beyond them is pinned rather than wrapped
// to the other side of the page.
qint16 toField(int value)
{
    // A width of 40000 is stored as 32767, where a plain cast would give -25536.
    return static_cast<qint16>(std::clamp<int>(value, std::numeric_limits<qint16>::min(),
                                               std::numeric_limits<qint16>::max()));
}

} // namespace

bool startsWithPagePictureRecord(const MemoryStream& events)
{
    // Shorter streams are ruled out before the fields are read, and a true result means
    // kRecordSize bytes can be skipped.
    if (events.size() < kRecordSize)
        return false;
    const char* data = events.data();
    return static_cast<quint8>(data[0]) == static_cast<quint8>(EventKind::ImageLayerOp) &&
           qFromLittleEndian<quint16>(data + kEventHeaderSize) == kPagePictureResId;
}

void PutPagePictureRecord(MemoryStream& events, const QRect& rounded)
{
    ImageLayerOp op;
    op.resId = kPagePictureResId;
    op.x = toField(rounded.x());
    op.y = toField(rounded.y());
    op.w = toField(rounded.width());
    op.h = toField(rounded.height());

    // Built apart because the old bytes are still the source of the copy below.
    MemoryStream updated;
    AppendRecord(updated, -1, op);
    const qint64 keepFrom = startsWithPagePictureRecord(events) ? kRecordSize : 0;
    updated.write(events.data() + keepFrom, events.size() - keepFrom);
    events.assign(updated.bytes());
    events.setPosition(events.size());
}

} // namespace lsn
