#pragma once

#include <QString>
#include <optional>

// A self-playing courseware is the player program with a courseware file and
// a 4-byte trailer appended: the trailer holds the courseware's size + 4,
// unsigned 32-bit little-endian. A player with nothing appended ends in four
// zero bytes.
namespace lsn {

// Copies the player to `targetPath` and appends the courseware and the
// trailer; the target gets the player's permissions (so it runs) and is
// replaced atomically. Nothing is written, and false returned, when the
// target is the player itself or either input is missing.
bool BuildSelfPlayingExe(const QString& playerPath, const QString& coursewarePath,
                         const QString& targetPath);

struct EmbeddedCourseware
{
    qint64 offset = 0; // where the courseware starts in the program file
    qint64 size = 0;   // its length in bytes
};

// The courseware appended to a program file, if any. A trailer of 0, one
// below 4 or one reaching before the start of the file means nothing is
// embedded, and so does an empty courseware.
std::optional<EmbeddedCourseware> FindEmbeddedCourseware(const QString& programPath);

// Writes the embedded courseware to `targetPath` (atomically). False when
// nothing is embedded or the target cannot be written.
// With `ownerOnly` the file is readable and writable by its owner alone from
// the moment it is made.
bool ExtractEmbeddedCourseware(const QString& programPath, const QString& targetPath,
                               bool ownerOnly = false);

} // namespace lsn
