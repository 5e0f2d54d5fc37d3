// What a page's objects keep outside its streams is put into them before the
// canvas hands the page back or the page is saved.
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/PageCommands.h"

namespace lsn::authoring {

void storePageObjects(RecordingSession& session)
{
    // Pictures and blend pads: the page picture's record goes first and a
    // page never recorded announces where its objects stand.
    session.canvas().prepareForStore();
}

} // namespace lsn::authoring
