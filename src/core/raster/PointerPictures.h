#pragma once

#include <QImage>

// The pointer pictures the timed replay moves over the page. Each is 32 x 32
// with its hot spot at the top-left corner (the layer is placed at the
// pointer's position) and a key colour around the drawing; the key is the
// pixel at (0, 30).
namespace lsn {

enum class PointerPicture { None, Pen, PenBrush, Eraser, MoveTo, Hand };

constexpr int kPointerSide = 32;

// The picture; a null image for None. Built once and shared.
const QImage& pointerPicture(PointerPicture picture);

} // namespace lsn
