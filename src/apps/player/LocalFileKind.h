#pragma once

#include <QString>

namespace lsn::player {

// What the player does with a local file named by the open dialog or
// dropped on the window, by its extension (compared without regard to case).
enum class LocalFileKind {
    Courseware, // .lsn
    Notes,      // .lsnn: notes over the open courseware
    Artwork,    // .lsnf
    Picture,    // .gif .jpg .jpeg .bmp: a one-section notebook
    Ignored,    // anything else
};

LocalFileKind localFileKind(const QString& path);

// The open dialog's filter, as the player shows it.
QString openDialogFilter();

} // namespace lsn::player
