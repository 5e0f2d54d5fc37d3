// Records that reach beyond the page surface: lesson pauses, media and track
// cues, slide steps.
#include "core/format/StreamZLibListV3.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PageObjects.h"
#include "core/render/PlaybackPacer.h"

#include <QCoreApplication>
#include <algorithm>

namespace lsn {

void EventInterpreter::lessonPause(const EventRecord& record, const Flags& flags)
{
    const auto pause = record.as<LessonPause>();
    if (!pause)
        return;
    switch (profile_.lessonPause) {
    case PauseHandling::Pause:
        if (!flags.quiet)
            pacer_.lessonPause(pause->message.trimmed(), record.time);
        break;
    case PauseHandling::MessageBox:
        observer_.showMessage(QCoreApplication::translate("CueRecords", "听课置停：\r\r") +
                              pause->message);
        break;
    case PauseHandling::Consume:
        break;
    }
}

void EventInterpreter::trackCue(const EventRecord& record)
{
    const auto cue = record.as<TrackCue>();
    if (!cue)
        return;
    lastTrackCue_ = *cue;
    if (profile_.cues != CueHandling::Apply || !page_)
        return;
    // Only the separate sound track of older pages answers to cues.
    if (PageObjectFiles(*page_, setup_.pageIndex, QString()).cueMatchesTrack(*cue))
        observer_.trackCue(*cue);
}

void EventInterpreter::mediaCue(const EventRecord& record, const Flags& flags)
{
    const auto cue = record.as<MediaCue>();
    if (!cue)
        return;
    lastMediaCue_ = *cue;
    if (cue->objectClass != 0)
        return;
    if (profile_.cues == CueHandling::ShownOnly)
        observer_.mediaCue(*cue, true);
    // While seeking or catching up, nothing starts playing.
    else if (profile_.cues == CueHandling::Apply && !flags.fast && !flags.quiet)
        observer_.mediaCue(*cue, false);
}

void EventInterpreter::slideStep(const EventRecord& record, const Flags& flags)
{
    const auto step = record.as<SlideStep>();
    if (!step || !profile_.postsSlideSteps || flags.quiet)
        return;
    // Posted even while seeking, so the slide show ends on the right slide.
    observer_.slideStep(step->slideIndex, step->stepAction);
    pacer_.pump(0);
    waitFor(record, step->delay, flags);
    // The slide turns when the step was taken, after its delay like any
    // drawing: turned before the wait it would show while the voice still
    // speaks about the slide before. Every step names the slide it left
    // showing, so a step inside a slide (an animation build) shows it whole.
    if (slideDeck_ && step->slideIndex >= 1) {
        wantedSlide_ = std::min(step->slideIndex, slideDeck_->slideCount());
        if (!deferSlides_)
            showWantedSlide();
    }
}

} // namespace lsn
