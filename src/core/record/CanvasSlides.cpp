// The canvas's side of slide-show pages: the slide under the ink turns with
// each step the teacher takes, and the step is recorded while recording.
#include "core/record/DrawCanvas.h"

#include <algorithm>

namespace lsn {

void DrawCanvas::setSlideDecks(SlideDeckOpener* opener)
{
    painter_.setSlideDecks(opener);
}

int DrawCanvas::shownSlide() const
{
    return painter_.shownSlide();
}

bool DrawCanvas::recordSlideStep(qint32 slideIndex, quint8 stepAction)
{
    SlideStep step;
    step.delay = takeDelay();
    step.slideIndex = slideIndex;
    step.stepAction = stepAction;
    // Kept by the gate only while recording; drawn either way.
    return makeRecord(step, false);
}

bool DrawCanvas::clearSlideInk(const QRect& area)
{
    commitPendingEdits();
    AreaClear clear;
    clear.xa = static_cast<qint16>(std::clamp(area.left(), -32768, 32767));
    clear.ya = static_cast<qint16>(std::clamp(area.top(), -32768, 32767));
    clear.delay = takeDelay();
    clear.xb = static_cast<quint16>(std::clamp(area.left() + area.width(), 0, 65535));
    clear.yb = static_cast<quint16>(std::clamp(area.top() + area.height(), 0, 65535));
    clear.op = 1;
    // While stopped the gate keeps it as it keeps the area eraser's, so
    // that drawing kept before recording stays erased.
    return makeRecord(clear, false);
}

} // namespace lsn
