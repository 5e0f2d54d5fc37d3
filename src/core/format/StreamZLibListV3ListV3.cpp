/*
 * Saves and loads a whole courseware: a header, a table with one entry per page, then the page
 * blobs back to back. Saving runs prepareHeader, which serialises the pages and fills in the
 * table, and then writeImage, which writes what was prepared. Loading reads header and table
 * through readIndex; the blobs then become views of one file image, or are fetched singly with
 * LoadPageBlob after LoadIndex. laidOutPages_, set by readIndex, tells both loaders which blobs
 * lie where they belong.
 */
#include "core/format/StreamZLibListV3ListV3.h"

#include "core/format/WholeFileCommit.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace lsn {

namespace {

// Advises only the whole 2 MiB pages inside the buffer, rounding the start up and the end down. A
// 5 MiB buffer beginning 1 MiB past a boundary has its last 4 MiB advised. The result of madvise
// is ignored because this is only a hint.
void adviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] qint64 size)
{
#ifdef __linux__
    constexpr qint64 kHugePage = 2 << 20;
    if (size < 2 * kHugePage)
        return;
    const auto begin =
        (reinterpret_cast<quintptr>(data) + kHugePage - 1) & ~quintptr(kHugePage - 1);
    const auto end =
        (reinterpret_cast<quintptr>(data) + static_cast<quintptr>(size)) & ~quintptr(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Reads exactly `count` bytes at the device's position; false when it runs short.
bool readFully(QIODevice& source, char* target, qint64 count)
{
    qint64 got = 0;
    while (got < count) {
        const qint64 r = source.read(target + got, count - got);
        // Zero ends the read as well as an error does; retrying on 0 could loop forever at the end
        // of the data.
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// Reads everything from the device's start into `image`. Large images are
// backed by huge pages where the system offers them: a courseware of a
// hundred megabytes is otherwise paid for in tens of thousands of page faults.
bool readWholeDevice(QIODevice& source, QByteArray& image)
{
    if (!source.seek(0))
        return false;
    if (source.isSequential()) {
        image = source.readAll();
        return true;
    }
    const qint64 size = source.size();
    image = QByteArray(size, Qt::Uninitialized);
    // Has to come before the read, since memory pages are allocated when first written.
    adviseHugePages(image.data(), size);
    return readFully(source, image.data(), size);
}

// For 3 pages this is 44 + 3 x 76 = 272.
qint64 firstBlobOffset(qint64 pageCount)
{
    return CoursewareHeader::kSize + PageEntry::kSize * pageCount;
}

} // namespace

// Clear runs before the slots are reset, so streams shared with a page's owner are emptied in both
// modes; `releaseStreams` only decides whether the page keeps its pointers and blob.
void TStreamZLibListV3ListV3::ClearPages(bool releaseStreams)
{
    for (auto& page : Pages) {
        page->Clear();
        if (releaseStreams) {
            for (PageStreamPtr* slot :
                 {&page->LogoStream, &page->EventStream, &page->AudioStream,
                  &page->BackgroundStream, &page->MediaTable, &page->FlashStream, &page->FileTable})
                slot->reset();
            page->PageBlob.clear();
        }
    }
    Pages.clear();
}

// Also refuses a null page. The limit of 255 matches the header's one-byte page count.
int TStreamZLibListV3ListV3::AddPage(std::shared_ptr<TStreamZLibListV3> page)
{
    if (!page || pageCount() >= kMaxPages)
        return -1;
    Pages.push_back(std::move(page));
    return pageCount() - 1;
}

bool TStreamZLibListV3ListV3::prepareHeader()
{
    error_.clear();
    if (pageCount() > kMaxPages) {
        error_ = QStringLiteral("a courseware holds at most %1 pages").arg(kMaxPages);
        return false;
    }
    Header.setPageCount(static_cast<quint8>(pageCount()));
    Header.setSignature();
    Header.setVersion(kWrittenVersion);
    Header.setReserved(0);

    // Two pages with blobs of 100 and 50 bytes get offsets 196 and 296. The sum is kept in 64 bits
    // so that passing 4 GiB is noticed before the values are narrowed for the entry.
    qint64 offset = firstBlobOffset(pageCount());
    for (auto& page : Pages) {
        if (progress)
            progress();
        // Rebuilds the blob from the page's streams and resources, so a loaded page must have been
        // through ParseBlob before saving.
        const qint64 size = page->SerializePage().size();
        if (offset + size > std::numeric_limits<quint32>::max()) {
            error_ = QStringLiteral("the courseware is larger than 4 GiB and cannot be saved");
            return false;
        }
        page->Entry.setBlobOffset(static_cast<quint32>(offset));
        page->Entry.setBlobSize(static_cast<quint32>(size));
        offset += size;
    }
    return true;
}

// Needs a successful prepareHeader first. Entries and blobs go out in the order of Pages, the
// order the offsets were computed in; after a failed write nothing more is written.
bool TStreamZLibListV3ListV3::writeImage(QIODevice& target)
{
    bool ok = target.write(Header.data(), Header.kSize) == Header.kSize;
    for (const auto& page : Pages)
        ok = ok && target.write(page->Entry.data(), PageEntry::kSize) == PageEntry::kSize;
    for (const auto& page : Pages) {
        const QByteArray& blob = page->PageBlob.bytes();
        ok = ok && target.write(blob) == blob.size();
        if (progress)
            progress();
    }
    return ok;
}

bool TStreamZLibListV3ListV3::SaveToStream(MemoryStream& target)
{
    target.clear();
    if (!prepareHeader())
        return false;
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    writeImage(buffer);
    buffer.close();
    target.assign(std::move(image));
    return true;
}

bool TStreamZLibListV3ListV3::SaveToFile(const QString& fileName)
{
    if (!prepareHeader())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    if (!writeImage(file)) {
        // Read before cancelWriting, which sets an error of its own.
        error_ = file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file, &error_);
}

// The caller builds `message` before the pages are dropped, which matters for texts drawn from
// their entries.
int TStreamZLibListV3ListV3::malformed(QString message)
{
    error_ = std::move(message);
    ClearPages(false);
    FileImage.clear();
    return kMalformed;
}

int TStreamZLibListV3ListV3::readIndex(const char* bytes, qint64 size)
{
    ClearPages(false);
    error_.clear();
    Header.clear();
    if (size < Header.kSize)
        return malformed(QStringLiteral("the header is cut short (%1 bytes)").arg(size));
    Header.assign(bytes);
    if (Header.version() < kOldestReadableVersion) {
        error_ = QStringLiteral("format version %1 is too old").arg(Header.version());
        return kTooOld;
    }
    const int count = Header.pageCount();
    // When loadIndex calls, `size` may cover just the start of a file, so blob ranges are left to
    // the loaders. With 200 bytes and 3 pages declared, 272 are needed and the message reports 2
    // of 3 entries.
    if (size < firstBlobOffset(count))
        return malformed(QStringLiteral("the page table ends after %1 of %2 entries")
                             .arg((size - Header.kSize) / PageEntry::kSize)
                             .arg(count));
    laidOutPages_ = 0;
    qint64 expected = firstBlobOffset(count);
    bool inPlace = true;
    for (int i = 0; i < count; ++i) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->Entry.assign(bytes + Header.kSize + qint64(PageEntry::kSize) * i);
        page->progress = progress;
        // Once one blob is out of place, the rest count as out of place too. With 3 pages and
        // sizes of 100 and 50 for the first two, offsets 272, 372 and 422 are expected; a second
        // blob at 380 leaves laidOutPages_ at 1.
        inPlace = inPlace && page->Entry.blobOffset() == expected;
        if (inPlace)
            ++laidOutPages_;
        expected += page->Entry.blobSize();
        Pages.push_back(std::move(page));
    }
    return count;
}

QString TStreamZLibListV3ListV3::blobOutOfRange(int index, qint64 fileSize) const
{
    const PageEntry& entry = Pages[static_cast<size_t>(index)]->Entry;
    return QStringLiteral("page %1: blob at byte %2 of %3 bytes runs past the end of the file "
                          "(%4 bytes)")
        .arg(index + 1)
        .arg(entry.blobOffset())
        .arg(entry.blobSize())
        .arg(fileSize);
}

QString TStreamZLibListV3ListV3::blobOutOfPlace(int index) const
{
    qint64 expected = firstBlobOffset(pageCount());
    for (int i = 0; i < index; ++i)
        expected += Pages[static_cast<size_t>(i)]->Entry.blobSize();
    return QStringLiteral("page %1: blob at byte %2 should begin at byte %3, right after the "
                          "previous one")
        .arg(index + 1)
        .arg(Pages[static_cast<size_t>(index)]->Entry.blobOffset())
        .arg(expected);
}

int TStreamZLibListV3ListV3::loadIndex(QIODevice& source)
{
    // Header and table only: at most 44 + 76 x 255 bytes, whatever the file's size.
    if (!source.seek(0))
        return malformed(source.errorString());
    const QByteArray index = source.read(firstBlobOffset(kMaxPages));
    return readIndex(index.constData(), index.size());
}

// A failure keeps the page list, unlike malformed, so the other pages can still be loaded.
bool TStreamZLibListV3ListV3::loadBlob(QIODevice& source, TStreamZLibListV3& page, int index)
{
    page.PageBlob.clear();
    const qint64 offset = page.Entry.blobOffset();
    const qint64 size = page.Entry.blobSize();
    if (index >= laidOutPages_) {
        error_ = blobOutOfPlace(index);
        return false;
    }
    if (offset + size > source.size() || !source.seek(offset)) {
        error_ = blobOutOfRange(index, source.size());
        return false;
    }
    if (CopyStreamRange(page.PageBlob, source, size, progress) != size) {
        error_ = QStringLiteral("page %1: blob could not be read").arg(index + 1);
        return false;
    }
    page.PageBlob.setPosition(0);
    return true;
}

int TStreamZLibListV3ListV3::loadImage(std::shared_ptr<const QByteArray> image)
{
    // Set before readIndex, because malformed empties it again when the index is rejected.
    FileImage = MemoryStream::view(image, 0, image->size());
    const qint64 size = image->size();
    const int count = readIndex(image->constData(), size);
    // A negative result from readIndex skips the loop and is returned as it stands.
    for (int i = 0; i < count; ++i) {
        TStreamZLibListV3& page = *Pages[static_cast<size_t>(i)];
        const qint64 offset = page.Entry.blobOffset();
        const qint64 blobSize = page.Entry.blobSize();
        if (i >= laidOutPages_)
            return malformed(blobOutOfPlace(i));
        if (offset + blobSize > size)
            return malformed(blobOutOfRange(i, size));
        // The blob is a view of the file image: loading copies nothing.
        page.PageBlob = MemoryStream::view(image, offset, blobSize);
        if (progress)
            progress();
    }
    return count;
}

int TStreamZLibListV3ListV3::LoadFromStream(MemoryStream& source)
{
    // Shares the caller's buffer (a QByteArray copy copies no bytes).
    return loadImage(std::make_shared<const QByteArray>(source.bytes()));
}

int TStreamZLibListV3ListV3::LoadFromDevice(QIODevice& source)
{
    QByteArray image;
    if (!readWholeDevice(source, image)) {
        error_ = source.errorString();
        ClearPages(false);
        return kMalformed;
    }
    return loadImage(std::make_shared<const QByteArray>(std::move(image)));
}

int TStreamZLibListV3ListV3::LoadIndex(QIODevice& source)
{
    return loadIndex(source);
}

// Needs the table from an earlier LoadIndex on the same source. An index out of range returns
// false without setting errorString.
bool TStreamZLibListV3ListV3::LoadPageBlob(QIODevice& source, int index)
{
    if (index < 0 || index >= pageCount())
        return false;
    return loadBlob(source, *Pages[static_cast<size_t>(index)], index);
}

int TStreamZLibListV3ListV3::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // A missing file and a courseware without pages both give 0. Neither this return nor the
    // failed open below touches the pages already held.
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return kMalformed;
    }
    return LoadFromDevice(file);
}

} // namespace lsn
