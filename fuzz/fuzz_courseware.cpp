// Feeds arbitrary bytes to the courseware loader and then parses every page
// blob it accepted and asks for every resource: nothing may read outside the
// input, hang or crash, whatever the header, page table or records claim.
#include "core/format/StreamZLibListV3ListV3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lsn::MemoryStream source(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    lsn::TStreamZLibListV3ListV3 courseware;
    if (courseware.LoadFromStream(source) <= 0)
        return 0;
    for (auto& page : courseware.Pages) {
        if (page->ParseBlob() < 0)
            continue;
        for (int i = 0; i < page->resourceCount(); ++i)
            page->GetResource(page->resourceAt(i).Id);
        // What was read must serialise and read back to the same page.
        lsn::TStreamZLibListV3 copy;
        copy.PageBlob.assign(page->SerializePage().bytes());
        if (copy.ParseBlob() != page->resourceCount())
            __builtin_trap();
    }
    return 0;
}
