#pragma once

#include "core/format/MemoryStream.h"

#include <QIODevice>
#include <functional>

// zlib helpers shared by every container: all compression is level 9 and
// data moves through the compressor in chunks of kZLibChunkSize bytes.
namespace lsn {

constexpr qint64 kZLibChunkSize = 16534;

// No page stream expands beyond this: a minute of voice is 97,500 bytes and
// the largest page is far below a gigabyte, so bigger output can only come
// from a damaged or hostile file and is refused rather than allowed to
// exhaust memory.
constexpr qint64 kMaxExpandedSize = qint64(1) << 30;

// What DecompressInto returns for data that expands past its limit.
constexpr qint64 kExpandTooLarge = -2;

// Called during long copies so a caller can keep its window responsive or
// report progress. May be empty.
using ProgressCallback = std::function<void()>;

// Compresses all of `source` (from its start) and appends the zlib stream at
// `target`'s position. Leaves `source` at its end. Returns the number of
// bytes written, or -1 when `source` or `target` is absent.
qint64 CompressStream(MemoryStream* source, MemoryStream* target);

// Replaces the content of `stream` by its expansion and moves the position
// to 0. Returns the new size; -1 when the stream is absent or its content is
// not a complete zlib stream, in which case the content is left untouched.
// An empty stream stays empty (size 0).
qint64 DecompressStream(MemoryStream* stream);

// Expands the zlib stream in data[0, size) into `target`, replacing its
// content (position 0). Returns the expanded size; -1 when the data is not
// a complete zlib stream, kExpandTooLarge when it would expand beyond `limit`
// bytes (at most kMaxExpandedSize); `target` is then left untouched. No input
// means an empty result.
qint64 DecompressInto(MemoryStream& target, const char* data, qint64 size,
                      qint64 limit = kMaxExpandedSize);

// Copies `count` bytes from `source`'s position to `target`'s position and
// advances both. Never reads past the end of `source`: returns the number of
// bytes actually copied (less than `count` only when `source` ran short).
qint64 CopyStreamRange(MemoryStream& target, MemoryStream& source, qint64 count,
                       const ProgressCallback& progress = {});

// The same from a file or other device into memory.
qint64 CopyStreamRange(MemoryStream& target, QIODevice& source, qint64 count,
                       const ProgressCallback& progress = {});

} // namespace lsn
