#pragma once

#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLib.h"
#include "core/format/StreamZLibV3.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lsn {

// Kinds of the records in a page blob.
enum class PageRecordKind : quint8 {
    Events = 0,
    Audio = 1,
    LegacyResource = 2,
    Resource = 4,
    Background = 5,
    Logo = 6,
    MediaTable = 7,
    Flash = 8,
    FileTable = 9,
    StoredResource = 10,
};

// Resource number of the drawing made on a page before its recording began.
constexpr qint32 kPagePictureResourceId = 65534;

// All the bytes one page may expand to: its event, voice, background and
// logo streams and the resources expanded so far together. Far above what a
// recorded page holds; past it the page is taken as damaged, so four
// compression bombs in one page cost no more than one.
constexpr qint64 kPageExpandBudget = qint64(256) << 20;

// The most voice a page can hold: the time index that stamps every record
// with its second is a signed 16-bit counter, so no page records more than
// 32768 one-second packets.
constexpr qint64 kMaxPageVoiceBytes = qint64(32768) * 1625;

// Where and why a page blob could not be read.
struct PageParseError
{
    qint64 offset = -1; // byte offset within the blob of the faulty record
    QString message;
};

using PageStreamPtr = std::shared_ptr<MemoryStream>;

// One page of a courseware: its page-table entry, its seven page streams,
// its numbered resources and its serialised form (the blob).
//
// The seven page streams are shared with the page's owner (an editor page,
// the player), which may install its own streams before parsing; parsing
// creates a stream only for an empty slot.
class TStreamZLibListV3
{
public:
    TStreamZLibListV3();

    qint32 MaxId = 0; // highest resource number ever added
    PageEntry Entry;
    LogoPlacementRecord LogoPlacement;
    MediaReservedBytes MediaReserved;
    FlashPlacementRecord FlashPlacement;
    FileReservedBytes FileReserved;

    PageStreamPtr LogoStream;
    PageStreamPtr EventStream;
    PageStreamPtr AudioStream;
    PageStreamPtr BackgroundStream;
    PageStreamPtr MediaTable;
    PageStreamPtr FlashStream;
    PageStreamPtr FileTable;

    MemoryStream PageBlob;

    // Releases every resource and empties (without releasing) the seven page
    // streams. The blob is left as it is.
    void Clear();

    // Adds a resource, replacing one with the same Id in place. A resource
    // held plain (State 3) is compressed first and held as State 4.
    void AddResource(std::unique_ptr<TStreamZLibV3> resource);

    // The resource with that Id, expanded in place on first request when it
    // is held compressed; nullptr when there is none or it does not expand
    // (within what is left of the page's expansion budget).
    TStreamZLibV3* GetResource(qint32 id);

    // Removes (and releases) the first resource with that Id.
    void RemoveResource(qint32 id);

    // Bytes expanded since the page was last cleared (parsing and GetResource).
    qint64 expandedBytes() const { return expandedBytes_; }

    int resourceCount() const { return static_cast<int>(resources_.size()); }
    const TStreamZLibV3& resourceAt(int index) const
    {
        return *resources_[static_cast<size_t>(index)];
    }

    // Writes the page into PageBlob (position left at 0) and returns it.
    MemoryStream& SerializePage();

    // Rebuilds the page streams and resources from a blob. Returns the number
    // of resources, or -1 when the blob is malformed (see parseError()); the
    // records before the fault stay loaded.
    int ParsePage(MemoryStream& source);
    int ParseBlob() { return ParsePage(PageBlob); }
    const PageParseError& parseError() const { return parseError_; }

    // Empties all seven slots, creating any that are absent.
    void ensureStreams();

    ProgressCallback progress;

private:
    bool parseRecord(MemoryStream& source, const PageRecordHeader& header, qint64 recordOffset);
    bool fail(qint64 offset, QString message);
    qint64 blobSizeBound() const;

    qint64 expandBudgetLeft() const
    {
        return std::max<qint64>(0, kPageExpandBudget - expandedBytes_);
    }

    std::vector<std::unique_ptr<TStreamZLibV3>> resources_;
    PageParseError parseError_;
    qint64 expandedBytes_ = 0;
};

} // namespace lsn
