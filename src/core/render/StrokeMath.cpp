#include "core/render/StrokeMath.h"

#include "core/render/Strokes.h"

namespace lsn {

int nearest(double value)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return strokes::clampToInt(std::nearbyint(value));
}

} // namespace lsn
