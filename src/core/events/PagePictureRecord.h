#pragma once

#include <QRect>
#include <QtGlobal>

namespace lsn {

class MemoryStream;

// Resource number and layer tag of the page picture: the drawing made on a
// page before its recording started.
constexpr quint16 kPagePictureResId = 65534;

// Announces the page picture at the head of a page's event stream: an
// ImageLayerOp record (second -1, insert, no delay) placing resource 65534 at
// `rounded` (page pixels, already rounded from the layer's bounds). A page
// picture record already at the head is replaced, so saving again never
// stacks a second one. The position is left at the end of the stream.
void PutPagePictureRecord(MemoryStream& events, const QRect& rounded);

// True when the stream begins with a whole page picture record.
bool startsWithPagePictureRecord(const MemoryStream& events);

} // namespace lsn
