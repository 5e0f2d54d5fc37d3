#pragma once

namespace lsn::player {

// The window's modes; only the mode switch changes them.
enum class PlayMode { ArtworkOrEditor = 0, Courseware = 1, Live = 2, LiveReplay = 3 };

// What the enabled state of the window's actions depends on.
struct PlayerState
{
    PlayMode mode = PlayMode::Courseware;
    int sectionCount = 0;
    int currentSection = -1;
    bool playing = false;         // a section was started and not stopped
    bool sectionHasAudio = false; // the current section has a voice
    bool liveConnected = false;
    bool drawingPermission = false;
};

struct ActionStates
{
    bool open = true;
    bool newFile = true;
    bool play = false;
    bool pause = false;
    bool stop = false;
    bool previousSection = false;
    bool nextSection = false;
    bool fullScreen = true;
    bool exportImages = false;
    bool screenLock = true;
};

ActionStates evaluateActions(const PlayerState& state);

} // namespace lsn::player
