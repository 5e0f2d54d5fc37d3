#pragma once

#include <QString>

namespace lsn {

// Makes the player the handler of its files for this user: courseware
// (.lsn), a student's notes (.lsnn) and artworks (.lsnf) as shared-mime-info
// types and a desktop entry that opens them with the player, both under the
// user's data folder. The entry is kept
// out of menus; it only serves the file type.
//
// An installed player brings its own registration (desktop entries, the file
// type, icons and a thumbnailer under <prefix>/share); for it nothing is
// written, so that the user's folder never shadows the installed entries. A
// player run from its build folder registers itself as described.
class FileAssociation
{
public:
    enum class Result {
        Unchanged,
        Written,
        Failed,
        Installed, // nothing written: the player's installation registers it
    };

    static constexpr const char* kMimeType = "application/x-lsn";
    static constexpr const char* kNotesMimeType = "application/x-lsnn";
    static constexpr const char* kArtworkMimeType = "application/x-lsnf";
    // The desktop entry an installation puts beside the player.
    static constexpr const char* kInstalledEntry = "lsn-player.desktop";

    explicit FileAssociation(QString dataDirectory);

    QString desktopFilePath() const; // applications/lsnPlay.desktop
    QString mimeFilePath() const;    // mime/packages/lsn.xml

    // Writes the two files when missing or different, each replaced atomically.
    // `playerPath` is an absolute path or a bare program name found on PATH;
    // it is quoted for the desktop entry, so spaces, quotes, '$', '%' or '\'
    // in it stay part of the path. Failed (and nothing written) for a relative
    // path, a path with control characters, or a file that cannot be written.
    Result registerPlayer(const QString& playerPath) const;

    // Asks the desktop's caches to pick up the files (update-mime-database,
    // update-desktop-database) when those tools are installed; does not wait.
    void refreshDesktopCaches() const;

    // The Exec value that runs `program` with the opened file, escaped for a
    // desktop entry file; empty for a program that cannot be expressed.
    static QString execLine(const QString& program);

    // The desktop entry installed with `program` (an absolute path, or a
    // bare name looked up on PATH): <prefix>/share/applications/
    // lsn-player.desktop for <prefix>/bin/lsnPlay, also when the program is
    // reached through a symbolic link. Empty when there is none, as for a
    // program in its build folder.
    static QString installedEntryFor(const QString& program);

private:
    QString dataDirectory_;
};

} // namespace lsn
