#pragma once

#include <QByteArray>
#include <QString>

// Files and folders only their owner may open (0600 and 0700): what the
// programs keep that shows a user's lessons or holds their secrets. Each is
// private from the moment it exists, whatever the process's umask, so there
// is no moment in which another user could open it and keep reading.
namespace lsn {

// Makes `folder` (and any missing parent, each made 0700) and leaves it
// 0700; an existing folder with group or other bits loses them. False when
// it cannot be made or tightened.
bool MakePrivateFolder(const QString& folder);

// Takes the group and other bits off an existing file or folder (a folder
// keeps its owner's bits, a file gets 0600). True when it has none
// afterwards; false too when it does not exist.
bool RestrictToOwner(const QString& path);

// Replaces the file at `path` (a symbolic link's target, when it is one)
// with `bytes`, as a whole: a new file, mode 0600 from its creation, is
// written beside it and renamed over it, so a reader sees the old file or
// the new one and a file that was open to others is private afterwards.
// `durable` waits for the bytes to reach the disk before the rename (a
// cache that rebuilds what it loses can do without). On failure the old
// file stays as it was and `error` (when given) says why.
bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      bool durable = true);

} // namespace lsn
