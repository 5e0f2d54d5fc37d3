#pragma once

#include <QString>

class QSaveFile;

namespace lsn {

// Commits `file` only when every byte written to it reached the disk.
// QSaveFile::commit() alone replaces the target even when the last buffered
// bytes could not be written (a full disk or a file-size limit cuts the
// write short without an error), leaving a truncated file where the old one
// was. On failure the writing is cancelled, the old file stays as it was,
// and `error` (when given) says why.
bool CommitWhole(QSaveFile& file, QString* error = nullptr);

} // namespace lsn
