#pragma once

#include <QString>

// Picture types of resource streams, recognised by their first two bytes.
namespace lsn {

class MemoryStream;

// The picture type of `stream` as an upper-cased extension (".GIF", ".JPEG",
// ".BMP", ...), or an empty string when the first two bytes name no known
// type or the stream holds fewer than two bytes. The position is restored.
QString ImageKind(MemoryStream& stream);

// A fresh, unused file name in the temporary folder for saving `stream`: the
// folder with a trailing separator, a new braced GUID and the lower-case
// extension of its picture type (".jpg" also for streams starting D8 FF,
// ".dat" when the type is unknown). Nothing is created; the position is
// restored.
QString TempFileFor(MemoryStream& stream);

// The temporary folder, trimmed, always ending with a separator.
QString temporaryFolder();

} // namespace lsn
