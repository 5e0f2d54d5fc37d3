#pragma once

#include "os/SettingsStore.h"

#include <QStringList>

namespace lsn::player {

// The lessons opened last, newest first, kept in the settings file under
// PlayRecentFiles so that every window of the player shares them. Each path
// is stored as a percent-encoded file address, so any name a file may have
// fits the file's code page and the entries can be split at blanks.
class RecentFiles
{
public:
    static constexpr int kMaxEntries = 10;

    explicit RecentFiles(SettingsStore& store);

    // The stored list, newest first, whether the files exist or not.
    QStringList files() const;
    // Puts `path` (made absolute) at the top; an earlier entry for the same
    // file moves up instead of being repeated; the oldest beyond
    // kMaxEntries drops out.
    void add(const QString& path);
    // Drops the entries whose files are gone (written back only when
    // something changed) and returns the rest.
    QStringList existingFiles();
    void remove(const QString& path);
    void clear();

private:
    void write(const QStringList& files);

    SettingsStore& store_;
};

} // namespace lsn::player
