#pragma once

#include "core/format/MemoryStream.h"

namespace lsn {

// How a resource stream holds its content.
enum class ResourceState : quint8 {
    None = 0,
    Legacy = 2,     // only in files of older versions; read as Compressed
    Plain = 3,      // held uncompressed; compressed when the page is written
    Compressed = 4, // held zlib-compressed; expanded on first request
    Stored = 10,    // whole media files and attachments, never compressed
};

// A numbered resource of a page: a picture, a media file or an attachment.
class TStreamZLibV3 : public MemoryStream
{
public:
    TStreamZLibV3() = default;
    TStreamZLibV3(qint32 id, ResourceState state) : Id(id), State(state) {}
    TStreamZLibV3(qint32 id, ResourceState state, QByteArray bytes)
        : MemoryStream(std::move(bytes)), Id(id), State(state)
    {}

    qint32 Id = 0; // unique within a page; events refer to resources by it
    ResourceState State = ResourceState::None;
};

} // namespace lsn
