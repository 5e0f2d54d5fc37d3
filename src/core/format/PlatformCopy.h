#pragma once

#include "core/format/StreamZLib.h"

#include <QString>
#include <QStringList>

namespace lsn {

// Writes the platform copy of a courseware: the same bytes, except that the
// header's reserved byte is the writer's and the password digest is cleared,
// so the copy opens without a password. The target is replaced atomically.
// False when the source is missing, cannot be a courseware (see
// CouldBeCourseware), or the target cannot be written.
bool ExportPlatformCopy(const QString& sourcePath, const QString& targetPath);

// Every file under `folder` (and its sub-folders, breadth-first) whose name
// ends in ".lsn" in any letter case, as full paths in search order. Entries
// of one folder are taken in name order; linked folders are not followed.
QStringList FindCoursewareFiles(const QString& folder);

// Makes the platform copy of each listed file that still exists beside it
// (its path followed by "p") and returns the paths written.
QStringList ExportPlatformCopies(const QStringList& files, const ProgressCallback& afterEach = {});

} // namespace lsn
