#pragma once

namespace lsn::authoring {

class AuthoringSettings;

// At every start the courseware file type is registered for the player
// named by lnzPlayFile, so a double-clicked lesson opens in it. A path
// relative to a folder is taken from the editor's own folder. False when
// the registration could not be written.
bool registerCoursewareType(const AuthoringSettings& settings);

} // namespace lsn::authoring
