#pragma once

#include "core/format/StreamZLibListV3.h"

#include <QByteArray>
#include <QRect>

// Steps the editor takes on each page when it saves a courseware.
namespace lsn {

// Stores the drawing made before the page's recording began: the picture
// file bytes become resource 65534 (compressed when written) and a record at
// the head of the event stream places it at `rounded` (page pixels). Saving
// again replaces both, so a page never carries two.
void StorePagePicture(TStreamZLibListV3& page, const QByteArray& pictureFile, const QRect& rounded);

// Sets the page's recorded length from its recording clock (whole seconds),
// clamped to what the page entry can hold.
void SetPageDuration(TStreamZLibListV3& page, qint64 seconds);

} // namespace lsn
