#include "core/record/CanvasTools.h"

namespace lsn {

int PressureDivisor(PenKind kind)
{
    switch (kind) {
    case PenKind::SmallBrush:
        return 210;
    case PenKind::MediumBrush:
        return 100;
    case PenKind::FountainPen:
        return 1000;
    case PenKind::Ballpoint:
    case PenKind::SprayGun:
    case PenKind::SymbolPen:
        break;
    }
    return 2047;
}

void ToolState::choosePen(PenKind kind)
{
    toolCode = ToolCode::Pen;
    penKind = kind;
    if (isBrush(kind))
        penWidth = 1;
    else if (kind == PenKind::FountainPen)
        penWidth = 2;
}

} // namespace lsn
