#pragma once

// The four ways a page's records are turned into a picture differ in a
// handful of points. Each way is one profile object; the interpreter asks the
// profile and never checks which user it serves.
namespace lsn {

// When a filled ellipse also gets the smooth outline drawn on the ink layer.
enum class SmoothOutline {
    Always,
    SolidOnly, // only with brush style 0 (solid)
    Never,
};

enum class PauseHandling {
    Consume,    // the record is skipped
    Pause,      // the lesson pause of the player (the pacer shows it)
    MessageBox, // the editor shows the message to the teacher
};

enum class CueHandling {
    Store,     // the record is kept but nothing plays
    Apply,     // media and track cues reach the window
    ShownOnly, // media cues only set the control's shown state; track cues are skipped
};

struct PlaybackProfile
{
    const char* name = "";

    // Kinds 0, 3 and 4. True: smooth pen segments, the scratch figure
    // surface for dashed and wavy lines, spray blended on the ink. False:
    // plain system lines and single-pixel spray dots.
    bool smoothPens = true;
    // Kinds 5, 6 and 21: drawn on the figure scratch surface and copied onto
    // the ink, or (false) straight onto the ink layer. Figures are aliased in
    // opaque colours other than the scratch's key, so both give the same
    // pixels; the interpreter paints straight onto the ink either way.
    bool figuresViaScratch = true;
    // Courseware of format 3 stored brush styles plus 1; only the player's
    // timed replay takes that into account.
    bool shiftsOldBrushStyles = false;
    SmoothOutline ellipseOutline = SmoothOutline::Always;         // kind 6
    SmoothOutline circleFigureOutline = SmoothOutline::SolidOnly; // kind 21 type 2

    bool showsAreaFrame = true;          // kind 12 operation 2
    bool loadsBackgroundPictures = true; // kind 14 operation 3
    PauseHandling lessonPause = PauseHandling::Consume;
    CueHandling cues = CueHandling::Store;
    bool postsSlideSteps = false; // kind 23

    bool showsPointer = false;
    bool waits = false;
    bool reportsPositions = false;
    // Kinds 5 and 6 normally draw at once; dubbing waits for them and shows
    // the pointer.
    bool pacesRectangles = false;
    // The editor takes each record's second as its time index and keeps new
    // highlight tags apart from those already used.
    bool tracksEditorState = false;

    // The player watching a page in step with its voice. `fileVersion` is the
    // player's format version of the courseware being played.
    static PlaybackProfile timedPlayer(int fileVersion);
    // The player drawing a whole page at once (live-class modes).
    static PlaybackProfile instantPlayer();
    // The editor's page dubbing: timed like the player, drawn like instant.
    static PlaybackProfile dubbing();
    // The editor drawing a page's stream onto its own canvas when it opens.
    static PlaybackProfile editorRebuild();
};

} // namespace lsn
