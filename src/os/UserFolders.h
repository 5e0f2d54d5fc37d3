#pragma once

#include <QString>

// The per-user folders of the operating-system layer. Each returns an absolute
// path without a trailing separator, or an empty string when no usable folder
// can be determined; none of them creates anything.
namespace lsn {

// Where lsnProjects.ini and its key file live: $LSN_CONFIG_DIR when set, else
// $XDG_CONFIG_HOME, else ~/.config.
QString configDirectory();

// Base of the .desktop file and the mime type: $XDG_DATA_HOME, else
// ~/.local/share.
QString dataDirectory();

// The user's private runtime folder ($XDG_RUNTIME_DIR, which Qt checks is
// owned by the user and not open to others): lock files and sockets.
QString runtimeDirectory();

} // namespace lsn
