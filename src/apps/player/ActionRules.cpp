/*
 * Turns a snapshot of the player's state into the enabled flags of the window's actions; nothing
 * is remembered, so the caller evaluates again after a change.
 */
#include "apps/player/ActionRules.h"

namespace lsn::player {

ActionStates evaluateActions(const PlayerState& state)
{
    ActionStates actions;
    const bool hasSections = state.sectionCount > 0;
    actions.newFile = !state.liveConnected;
    actions.play = hasSections && !state.playing;
    actions.pause = state.playing && state.sectionHasAudio;
    actions.stop = actions.pause;
    // Moving between sections is the courseware's, or the drawing holder's
    // in a live class.
    const bool mayMove = state.mode == PlayMode::Courseware ||
                         (state.mode == PlayMode::Live && state.drawingPermission);
    // Where moving is allowed among three sections, index 0 enables only next, index 2 only
    // previous, and -1 neither.
    actions.previousSection = mayMove && hasSections && state.currentSection > 0;
    actions.nextSection = mayMove && hasSections && state.currentSection >= 0 &&
                          state.currentSection < state.sectionCount - 1;
    actions.exportImages =
        (hasSections || state.mode == PlayMode::Courseware) && !state.liveConnected;
    return actions;
}

} // namespace lsn::player
