// What a page's objects keep outside its streams is put into them before the
// canvas hands the page back or the page is saved.
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/PageCommands.h"

namespace lsn::authoring {

void storePageObjects(RecordingSession& session)
{
    // The canvas's objects store themselves here once they exist: pictures
    // and blend pads (the canvas), media, attachments and links (the window
    // objects' lists).
    (void)session;
}

} // namespace lsn::authoring
