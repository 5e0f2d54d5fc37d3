#pragma once

#include "core/events/EventBodies.h"
#include "core/events/EventReader.h"

#include <vector>

// A page's MediaTable and FileTable: records of the event-stream shape, all
// stamped second 0. The media table holds one MediaCue per media object; the
// file table one MediaCue per attachment, then one LinkObject per link.
namespace lsn {

class MemoryStream;

// Replaces the content of `table` with one entry per media object, in order,
// stored as a table entry: object class 0, action 0, media length 0, the
// file name without its folder. The position is left at the end.
void buildMediaTable(MemoryStream& table, const std::vector<MediaCue>& media);

// Replaces the content of `table` with the attachments (object class 1,
// action 0, length 0, name without folder) followed by the links (caption
// and target without surrounding blanks). The position is left at the end.
void buildFileTable(MemoryStream& table, const std::vector<MediaCue>& attachments,
                    const std::vector<LinkObject>& links);

struct PageTableEntries
{
    std::vector<MediaCue> media;       // kind 20, object class 0
    std::vector<MediaCue> attachments; // kind 20, object class 1
    std::vector<LinkObject> links;     // kind 22
    ReadStop stop = ReadStop::End;     // End for a table read to its last byte
    qint64 stopOffset = 0;
};

// Reads either table with the event-stream rules: a cut last entry is taken
// as read (zero-filled), an unknown kind ends reading, records of other kinds
// and other object classes are passed over.
PageTableEntries readPageTable(const MemoryStream& table);

} // namespace lsn
