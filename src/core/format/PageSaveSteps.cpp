/*
 * Puts a picture into a page as a resource plus an event record that positions it, and narrows a
 * page's length in seconds to 16 bits.
 */
#include "core/format/PageSaveSteps.h"

#include "core/events/PagePictureRecord.h"

#include <algorithm>
#include <limits>

namespace lsn {

void StorePagePicture(TStreamZLibListV3& page, const QByteArray& pictureFile, const QRect& rounded)
{
    page.AddResource(
        std::make_unique<TStreamZLibV3>(kPagePictureResId, ResourceState::Plain, pictureFile));
    if (!page.EventStream)
        page.EventStream = std::make_shared<MemoryStream>();
    PutPagePictureRecord(*page.EventStream, rounded);
}

void SetPageDuration(TStreamZLibListV3& page, qint64 seconds)
{
    // Clamping before the cast prevents wrap-around: 40000 seconds become 32767.
    page.Entry.setDuration(static_cast<qint16>(std::clamp<qint64>(
        seconds, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())));
}

} // namespace lsn
