// Feeds arbitrary bytes to the recording journal's reader: reads stay inside
// the input, and whatever it restores is within what a page may hold.
#include "core/format/StreamZLibListV3.h"
#include "core/record/JournalReader.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const lsn::JournalContents journal = lsn::readJournal(buffer);
    if (journal.droppedBytes < 0 || journal.droppedBytes > journal.fileSize ||
        journal.events.size() > lsn::kPageExpandBudget ||
        journal.audio.size() > lsn::kMaxPageVoiceBytes ||
        (!journal.ok() && (journal.chunks != 0 || journal.error.isEmpty())))
        std::abort();
    return 0;
}
