// Feeds arbitrary bytes to the recording journal's reader: reads stay inside
// the input, whatever it restores is within what a page may hold, and the
// memory it takes on the way is what the input can justify, never what its
// lengths claim. The outline, which reads the headers only, tells the same
// as the reader wherever no CRC decides.
#include "core/format/StreamZLibListV3.h"
#include "core/record/JournalReader.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

namespace {

// The live heap bytes while a read runs, and their peak, through the
// sanitizer's allocation hooks.
bool counting = false;
qint64 live = 0;
qint64 peak = 0;

void onMalloc(const volatile void*, size_t size)
{
    if (!counting)
        return;
    live += qint64(size);
    peak = std::max(peak, live);
}

void onFree(const volatile void* pointer)
{
    if (counting && pointer)
        live -= qint64(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}

const int hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)hooked;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    live = peak = 0;
    counting = true;
    const lsn::JournalContents journal = lsn::readJournal(buffer);
    counting = false;
    // A snapshot read while the streams before it are kept, appends grown
    // by doubling, the header and Qt's own buffers: a few times the input.
    const qint64 justified = 4 * qint64(size) + (qint64(1) << 20);
    if (peak > justified || journal.droppedBytes < 0 || journal.droppedBytes > journal.fileSize ||
        journal.events.size() + journal.audio.size() > lsn::kPageExpandBudget ||
        journal.audio.size() > lsn::kMaxPageVoiceBytes ||
        (!journal.ok() && (journal.chunks != 0 || journal.error.isEmpty())))
        std::abort();

    buffer.seek(0);
    const lsn::JournalOutline outline = lsn::outlineJournal(buffer);
    if (outline.problem != journal.problem)
        std::abort();
    if (journal.tail != lsn::JournalTail::BadCrc &&
        (outline.tail != journal.tail || outline.eventBytes != journal.events.size() ||
         outline.audioBytes != journal.audio.size() || outline.chunks != journal.chunks))
        std::abort();
    return 0;
}
