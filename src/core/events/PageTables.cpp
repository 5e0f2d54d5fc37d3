/*
 * Converts between lists of page objects and the record tables that store them. Both builders
 * empty the table and append normalised copies at second 0, so the caller's lists stay unchanged.
 * readPageTable walks either table with an EventReader and sorts the entries into lists by layout
 * and object class.
 */
#include "core/events/PageTables.h"

#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"

#include <algorithm>

namespace lsn {

namespace {

// Stored in each cue's objectClass; readPageTable relies on the same values to tell the two lists
// apart.
enum ObjectClass : quint8 { MediaObject = 0, Attachment = 1 };

// Entries name the file the object was made from; the folder it sat in on the
// author's machine means nothing elsewhere (and may use either separator).
QString withoutFolder(const QString& path)
{
    // The later separator wins, so a\b/c.mp3 gives c.mp3. With neither present cut is -1, and
    // mid(0) returns the whole name.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void appendEntry(MemoryStream& table, MediaCue entry, quint8 objectClass)
{
    entry.fileName = withoutFolder(entry.fileName);
    entry.objectClass = objectClass;
    entry.mediaLength = 0;
    entry.action = 0;
    AppendRecord(table, 0, entry);
}

} // namespace

void buildMediaTable(MemoryStream& table, const std::vector<MediaCue>& media)
{
    table.clear();
    for (const MediaCue& entry : media)
        appendEntry(table, entry, MediaObject);
}

void buildFileTable(MemoryStream& table, const std::vector<MediaCue>& attachments,
                    const std::vector<LinkObject>& links)
{
    table.clear();
    for (const MediaCue& entry : attachments)
        appendEntry(table, entry, Attachment);
    for (LinkObject link : links) {
        link.caption = link.caption.trimmed();
        link.target = link.target.trimmed();
        AppendRecord(table, 0, link);
    }
}

PageTableEntries readPageTable(const MemoryStream& table)
{
    PageTableEntries entries;
    EventReader reader(table);
    EventRecord record;
    while (reader.next(record)) {
        // as() yields a value only when kind and body size fit the layout, so each record matches
        // at most one branch.
        if (auto cue = record.as<MediaCue>()) {
            if (cue->objectClass == MediaObject)
                entries.media.push_back(*std::move(cue));
            else if (cue->objectClass == Attachment)
                entries.attachments.push_back(*std::move(cue));
        } else if (auto link = record.as<LinkObject>()) {
            entries.links.push_back(*std::move(link));
        }
    }
    // Lets the caller tell a table read to its end from one that stopped early, whose entries up
    // to there are still returned.
    entries.stop = reader.stopReason();
    entries.stopOffset = reader.stopOffset();
    return entries;
}

} // namespace lsn
