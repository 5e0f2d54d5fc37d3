/*
 * Turns one page of a courseware into a single blob of records and back. A record is a header with
 * kind, id and payload size, then a fixed extra block for some kinds, then the payload.
 * SerializePage writes the page streams and resources in that form; ParsePage walks it through
 * parseRecord, refilling the streams and passing resources to AddResource. Resources held
 * compressed stay so until GetResource asks for them. Expansion in both places draws on one
 * budget, counted in expandedBytes_ and reset by Clear.
 */
#include "core/format/StreamZLibListV3.h"

#include <algorithm>
#include <cstring>

namespace lsn {

namespace {

// Size of the block between a record's header and its payload.
int extraBlockSize(quint8 kind)
{
    // The header's size field leaves these bytes out, which is why parseRecord adds them itself.
    switch (static_cast<PageRecordKind>(kind)) {
    case PageRecordKind::Logo:
        return LogoPlacementRecord::kSize;
    case PageRecordKind::MediaTable:
        return MediaReservedBytes::kSize;
    case PageRecordKind::Flash:
        return FlashPlacementRecord::kSize;
    case PageRecordKind::FileTable:
        return FileReservedBytes::kSize;
    default:
        return 0;
    }
}

// The numbering has a gap at 3, so a range test would not do. A new kind has to be listed here and
// in the switch of parseRecord, and in extraBlockSize if it has a fixed block.
bool isKnownKind(quint8 kind)
{
    switch (static_cast<PageRecordKind>(kind)) {
    case PageRecordKind::Events:
    case PageRecordKind::Audio:
    case PageRecordKind::LegacyResource:
    case PageRecordKind::Resource:
    case PageRecordKind::Background:
    case PageRecordKind::Logo:
    case PageRecordKind::MediaTable:
    case PageRecordKind::Flash:
    case PageRecordKind::FileTable:
    case PageRecordKind::StoredResource:
        return true;
    }
    return false;
}

// The size field covers the payload alone, not `extra`, and is narrowed to 32 bits. Null pointers
// are passed with a size of 0.
void writeRecord(MemoryStream& blob, PageRecordKind kind, qint32 id, const char* extra,
                 int extraSize, const char* payload, qint64 payloadSize)
{
    PageRecordHeader header;
    header.setKind(static_cast<quint8>(kind));
    header.setId(id);
    header.setSize(static_cast<quint32>(payloadSize));
    blob.write(header.data(), PageRecordHeader::kSize);
    blob.write(extra, extraSize);
    blob.write(payload, payloadSize);
}

// Whether `stream` holds one complete zlib stream. Picture files (PNG,
// JPEG, GIF, BMP, ...) never do: their first bytes are not a zlib header.
bool holdsZLibStream(const MemoryStream& stream)
{
    MemoryStream scratch;
    return DecompressInto(scratch, stream.data(), stream.size()) != -1;
}

// Keeps a stream already in the slot, so an owner sharing that object sees what is parsed into it.
PageStreamPtr& ensure(PageStreamPtr& slot)
{
    if (!slot)
        slot = std::make_shared<MemoryStream>();
    return slot;
}

} // namespace

TStreamZLibListV3::TStreamZLibListV3() = default;

// Resets the expansion budget along with the contents it was spent on. MaxId, Entry and the
// placement and reserved blocks keep their values, so numbers of released resources still count
// toward MaxId.
void TStreamZLibListV3::Clear()
{
    resources_.clear();
    expandedBytes_ = 0;
    for (PageStreamPtr* slot : {&LogoStream, &EventStream, &AudioStream, &BackgroundStream,
                                &MediaTable, &FlashStream, &FileTable}) {
        if (*slot)
            (*slot)->clear();
    }
}

void TStreamZLibListV3::ensureStreams()
{
    for (PageStreamPtr* slot : {&LogoStream, &EventStream, &AudioStream, &BackgroundStream,
                                &MediaTable, &FlashStream, &FileTable})
        ensure(*slot)->clear();
}

void TStreamZLibListV3::AddResource(std::unique_ptr<TStreamZLibV3> resource)
{
    if (!resource)
        return;
    if (resource->State == ResourceState::Plain) {
        auto packed = std::make_unique<TStreamZLibV3>(resource->Id, ResourceState::Compressed);
        CompressStream(resource.get(), packed.get());
        packed->setPosition(0);
        resource = std::move(packed);
    }
    const qint32 id = resource->Id;
    auto same = std::find_if(resources_.begin(), resources_.end(),
                             [id](const auto& r) { return r->Id == id; });
    // The replacement takes the old one's place in the list, so the record order written by
    // SerializePage does not change.
    if (same != resources_.end())
        *same = std::move(resource);
    else
        resources_.push_back(std::move(resource));
    MaxId = std::max(MaxId, id);
}

TStreamZLibV3* TStreamZLibListV3::GetResource(qint32 id)
{
    for (auto& resource : resources_) {
        if (resource->Id != id) {
            if (progress)
                progress();
            continue;
        }
        if (resource->State == ResourceState::Compressed ||
            resource->State == ResourceState::Legacy) {
            resource->setPosition(0);
            const qint64 expanded =
                DecompressInto(*resource, resource->data(), resource->size(), expandBudgetLeft());
            if (expanded < 0)
                return nullptr;
            // Charged once: with State now Plain, the next request returns the resource without
            // expanding it. Removing a resource does not lower the count.
            expandedBytes_ += expanded;
            resource->State = ResourceState::Plain;
        }
        return resource.get();
    }
    return nullptr;
}

void TStreamZLibListV3::RemoveResource(qint32 id)
{
    auto it = std::find_if(resources_.begin(), resources_.end(),
                           [id](const auto& r) { return r->Id == id; });
    if (it != resources_.end())
        resources_.erase(it);
}

// A null slot yields no record, while a present but empty stream still gets one. Resources that
// GetResource expanded are compressed again in place, so pointers it returned refer to compressed
// contents afterwards.
MemoryStream& TStreamZLibListV3::SerializePage()
{
    PageBlob.clear();
    // One allocation for the whole blob: growing it record by record would
    // copy (and touch fresh memory for) the page several times over.
    PageBlob.reserve(blobSizeBound());
    const auto compressed = [&](PageRecordKind kind, qint32 id, MemoryStream& stream,
                                const char* extra = nullptr, int extraSize = 0) {
        // Compress straight into the blob behind a header whose size is set after.
        const qint64 headerAt = PageBlob.position();
        writeRecord(PageBlob, kind, id, extra, extraSize, nullptr, 0);
        const qint64 size = CompressStream(&stream, &PageBlob);
        PageRecordHeader header;
        header.setKind(static_cast<quint8>(kind));
        header.setId(id);
        header.setSize(static_cast<quint32>(size));
        // `headerAt` is an offset rather than a pointer, so it still holds if the blob moved in
        // memory while growing. Patching through memcpy leaves the write position at the end,
        // ready for the next record.
        std::memcpy(PageBlob.mutableData() + headerAt, header.data(), PageRecordHeader::kSize);
    };
    const auto asHeld = [&](PageRecordKind kind, qint32 id, const char* extra, int extraSize,
                            const MemoryStream& stream) {
        writeRecord(PageBlob, kind, id, extra, extraSize, stream.data(), stream.size());
    };

    // The negative ids are fixed marks for the page streams; parseRecord selects a stream by kind
    // and does not look at them.
    if (EventStream)
        compressed(PageRecordKind::Events, -1, *EventStream);
    if (AudioStream)
        compressed(PageRecordKind::Audio, -2, *AudioStream);
    // Background and watermark are stored compressed. Pages built for saving
    // hold them compressed already and are written as they are; a page read
    // back from a file holds them expanded (that is how its readers take
    // them), and saving it again must not write expanded bytes where
    // compressed ones belong.
    const auto picture = [&](PageRecordKind kind, qint32 id, const char* extra, int extraSize,
                             MemoryStream& stream) {
        if (stream.size() == 0 || holdsZLibStream(stream))
            asHeld(kind, id, extra, extraSize, stream);
        else
            compressed(kind, id, stream, extra, extraSize);
    };
    if (BackgroundStream)
        picture(PageRecordKind::Background, -3, nullptr, 0, *BackgroundStream);
    if (LogoStream)
        picture(PageRecordKind::Logo, -4, LogoPlacement.data(), LogoPlacement.kSize, *LogoStream);
    if (MediaTable)
        asHeld(PageRecordKind::MediaTable, -5, MediaReserved.data(), MediaReserved.kSize,
               *MediaTable);
    if (FlashStream)
        asHeld(PageRecordKind::Flash, -10, FlashPlacement.data(), FlashPlacement.kSize,
               *FlashStream);
    if (FileTable)
        asHeld(PageRecordKind::FileTable, -7, FileReserved.data(), FileReserved.kSize, *FileTable);

    for (auto& resource : resources_) {
        if (resource->State == ResourceState::Plain) {
            MemoryStream plain(resource->bytes());
            resource->clear();
            CompressStream(&plain, resource.get());
            resource->State = ResourceState::Compressed;
        }
        // Anything not explicitly stored is compressed data by now (legacy
        // state 2 is the same thing); unknown states are kept byte for byte.
        const PageRecordKind kind = (resource->State == ResourceState::Compressed ||
                                     resource->State == ResourceState::Legacy)
                                        ? PageRecordKind::Resource
                                        : PageRecordKind::StoredResource;
        writeRecord(PageBlob, kind, resource->Id, nullptr, 0, resource->data(), resource->size());
    }
    PageBlob.setPosition(0);
    return PageBlob;
}

// Used only to reserve memory. The 7 headers and four fixed blocks are counted even for absent
// streams.
qint64 TStreamZLibListV3::blobSizeBound() const
{
    // deflate never grows its input by more than about 0.03 % plus a few bytes.
    const auto packedBound = [](const PageStreamPtr& s) {
        // Integer allowance of a thousandth plus 64: a stream of 1,000,000 bytes counts as
        // 1,001,064.
        return s ? s->size() + s->size() / 1000 + 64 : 0;
    };
    const auto heldSize = [](const PageStreamPtr& s) { return s ? s->size() : 0; };
    qint64 bound = 7 * PageRecordHeader::kSize + LogoPlacementRecord::kSize +
                   MediaReservedBytes::kSize + FlashPlacementRecord::kSize +
                   FileReservedBytes::kSize;
    bound += packedBound(EventStream) + packedBound(AudioStream);
    for (const PageStreamPtr* s :
         {&BackgroundStream, &LogoStream, &MediaTable, &FlashStream, &FileTable})
        bound += heldSize(*s);
    for (const auto& resource : resources_)
        bound += PageRecordHeader::kSize + resource->size() + resource->size() / 1000 + 64;
    return bound;
}

bool TStreamZLibListV3::fail(qint64 offset, QString message)
{
    parseError_ = {offset, std::move(message)};
    return false;
}

// An empty blob gives 0, as does a page with streams but no resources. Records repeating a
// resource id count once, because AddResource replaces the earlier one.
int TStreamZLibListV3::ParsePage(MemoryStream& source)
{
    // `source` may be this page's own PageBlob (see ParseBlob), which works because Clear does not
    // touch the blob.
    Clear();
    parseError_ = {};
    source.setPosition(0);
    const qint64 size = source.size();
    // Each pass consumes at least one header or returns, so `guard` is a second bound on the loop,
    // not its normal end.
    for (qint64 guard = 0; guard <= size && !source.atEnd(); ++guard) {
        const qint64 recordOffset = source.position();
        if (source.remaining() < PageRecordHeader::kSize) {
            fail(recordOffset,
                 QStringLiteral("record header cut short at byte %1").arg(recordOffset));
            return -1;
        }
        PageRecordHeader header;
        source.read(header.data(), PageRecordHeader::kSize);
        if (!parseRecord(source, header, recordOffset))
            return -1;
        if (progress)
            progress();
    }
    return resourceCount();
}

// Expects `source` just past the header and, on success, leaves it just past the payload, where
// the next header begins.
bool TStreamZLibListV3::parseRecord(MemoryStream& source, const PageRecordHeader& header,
                                    qint64 recordOffset)
{
    const quint8 kind = header.kind();
    if (!isKnownKind(kind))
        return fail(
            recordOffset,
            QStringLiteral("unknown page record kind %1 at byte %2").arg(kind).arg(recordOffset));
    const int extra = extraBlockSize(kind);
    // The cast widens the sum to 64 bits, so a size near the 32-bit limit cannot wrap. Past this
    // test the extra block and payload are known to be present, so the reads below go unchecked.
    // With 10 bytes left and no extra block, a size of 11 is rejected.
    if (source.remaining() < extra + static_cast<qint64>(header.size()))
        return fail(recordOffset, QStringLiteral("page record of kind %1 at byte %2 runs past the "
                                                 "end of the blob")
                                      .arg(kind)
                                      .arg(recordOffset));

    const auto copyInto = [&](PageStreamPtr& slot, bool expand) {
        MemoryStream& stream = *ensure(slot);
        if (!expand) {
            // Stored as is: share the blob's bytes instead of copying them.
            stream.assignSlice(source, source.position(), header.size());
            source.setPosition(source.position() + header.size());
            return true;
        }
        // Expand straight from the blob; the compressed bytes are never copied.
        const qint64 size = header.size();
        const char* payload = source.data() + source.position();
        source.setPosition(source.position() + size);
        const bool voice = kind == quint8(PageRecordKind::Audio);
        // Voice has its own cap of 32768 x 1625 = 53,248,000 bytes, which applies unless less than
        // that remains of the 256 MiB budget.
        const qint64 limit =
            voice ? std::min(expandBudgetLeft(), kMaxPageVoiceBytes) : expandBudgetLeft();
        const qint64 expanded = DecompressInto(stream, payload, size, limit);
        // Comparing `limit` tells which cap was hit. With 60,000,000 bytes of budget left the
        // limit is 53,248,000 and the voice message applies; with 40,000,000 left the budget was
        // the tighter one and the next test reports it.
        if (expanded == kExpandTooLarge && voice && limit == kMaxPageVoiceBytes) {
            stream.clear();
            return fail(recordOffset,
                        QStringLiteral("the voice at byte %1 is longer than a page's voice can be "
                                       "(%2 seconds)")
                            .arg(recordOffset)
                            .arg(kMaxPageVoiceBytes / 1625));
        }
        if (expanded == kExpandTooLarge) {
            stream.clear();
            return fail(recordOffset,
                        QStringLiteral("compressed data of page record kind %1 at byte %2 expands "
                                       "past the page's limit of %3 MiB")
                            .arg(kind)
                            .arg(recordOffset)
                            .arg(kPageExpandBudget >> 20));
        }
        if (expanded < 0) {
            stream.clear();
            return fail(recordOffset, QStringLiteral("compressed data of page record kind %1 at "
                                                     "byte %2 does not expand")
                                          .arg(kind)
                                          .arg(recordOffset));
        }
        // Only the expanding path is charged; streams that share the blob's bytes, such as the
        // media table, cost no budget.
        expandedBytes_ += expanded;
        return true;
    };
    const auto addResource = [&](ResourceState state) {
        auto resource = std::make_unique<TStreamZLibV3>(header.id(), state);
        resource->assignSlice(source, source.position(), header.size());
        source.setPosition(source.position() + header.size());
        AddResource(std::move(resource));
        return true;
    };

    switch (static_cast<PageRecordKind>(kind)) {
    case PageRecordKind::Events:
        return copyInto(EventStream, true);
    case PageRecordKind::Audio:
        return copyInto(AudioStream, true);
    case PageRecordKind::Background:
        return copyInto(BackgroundStream, true);
    case PageRecordKind::Logo:
        // The extra block lies ahead of the payload, so it must be read first; copyInto starts at
        // the current position.
        source.read(LogoPlacement.data(), extra);
        return copyInto(LogoStream, true);
    case PageRecordKind::MediaTable:
        source.read(MediaReserved.data(), extra);
        return copyInto(MediaTable, false);
    case PageRecordKind::Flash:
        source.read(FlashPlacement.data(), extra);
        return copyInto(FlashStream, false);
    case PageRecordKind::FileTable:
        source.read(FileReserved.data(), extra);
        return copyInto(FileTable, false);
    case PageRecordKind::LegacyResource:
    case PageRecordKind::Resource:
        return addResource(ResourceState::Compressed);
    case PageRecordKind::StoredResource:
        return addResource(ResourceState::Stored);
    }
    // Not reached while this switch covers the kinds that isKnownKind accepts.
    return false;
}

} // namespace lsn
