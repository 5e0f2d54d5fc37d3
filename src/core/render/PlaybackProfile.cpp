/*
 * Builds the settings objects that steer how a page's records are replayed. Three of them start
 * from the member defaults in the header and set just what differs, so a changed default reaches
 * each of those that leaves the field alone. The dubbing profile starts from the instant one
 * instead, so an edit there carries over to it.
 */
#include "core/render/PlaybackProfile.h"

#include "core/format/CoursewareLayout.h"

namespace lsn {

PlaybackProfile PlaybackProfile::timedPlayer(int fileVersion)
{
    PlaybackProfile p;
    p.name = "timed";
    // True for kObjectFiles and any lower version number.
    p.shiftsOldBrushStyles = fileVersion <= FormatVersion::kObjectFiles;
    p.lessonPause = PauseHandling::Pause;
    p.cues = CueHandling::Apply;
    p.postsSlideSteps = true;
    p.showsPointer = true;
    p.waits = true;
    p.reportsPositions = true;
    return p;
}

PlaybackProfile PlaybackProfile::instantPlayer()
{
    PlaybackProfile p;
    p.name = "instant";
    p.smoothPens = false;
    p.figuresViaScratch = false;
    p.ellipseOutline = SmoothOutline::Never;
    p.circleFigureOutline = SmoothOutline::Never;
    return p;
}

PlaybackProfile PlaybackProfile::dubbing()
{
    // Inherits the plain pens and the outlines set to Never; lessonPause stays at Consume.
    PlaybackProfile p = instantPlayer();
    p.name = "dubbing";
    p.cues = CueHandling::Apply;
    p.showsPointer = true;
    p.waits = true;
    // The dubbing window keeps the drawing in sight as the player does.
    p.reportsPositions = true;
    p.pacesRectangles = true;
    return p;
}

PlaybackProfile PlaybackProfile::editorRebuild()
{
    PlaybackProfile p;
    p.name = "editor";
    p.ellipseOutline = SmoothOutline::SolidOnly;
    p.showsAreaFrame = false;
    p.loadsBackgroundPictures = false;
    p.lessonPause = PauseHandling::MessageBox;
    p.cues = CueHandling::ShownOnly;
    p.tracksEditorState = true;
    return p;
}

} // namespace lsn
