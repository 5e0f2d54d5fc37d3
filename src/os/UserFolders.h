#pragma once

#include <QString>

// The per-user folders of the operating-system layer. Each returns an absolute
// path without a trailing separator, or an empty string when no usable folder
// can be determined; only stateDirectory() creates its folder.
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

// What the programs keep between runs that is neither a setting nor a
// document, such as the journals of recordings not yet saved:
// $LSN_STATE_DIR when set, else $XDG_STATE_HOME/lsn, else ~/.local/state/lsn.
// Made, private to the user (0700), when it does not exist; empty when it
// cannot be made.
QString stateDirectory();

} // namespace lsn
