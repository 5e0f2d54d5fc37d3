/*
 * Handles the courseware fields that need more than a typed read or write: signature, password
 * digest and page title, each at a fixed offset in the raw record.
 */
#include "core/format/CoursewareLayout.h"

#include "core/text/GbkCodec.h"

#include <algorithm>

namespace lsn {

namespace {
// The length byte 3 and its characters, with no terminating zero.
constexpr char kSignature[4] = {3, 'l', 's', 'n'};
}

bool CoursewareHeader::hasSignature() const
{
    return std::memcmp(data() + 1, kSignature, 4) == 0;
}

void CoursewareHeader::setSignature()
{
    std::memcpy(data() + 1, kSignature, 4);
}

QByteArray CoursewareHeader::passwordDigest() const
{
    const char* digest = data() + 12;
    const auto* end = static_cast<const char*>(std::memchr(digest, 0, kDigestSize));
    // A digest filling all 32 bytes has no zero to end it.
    return QByteArray(digest, end ? end - digest : kDigestSize);
}

void CoursewareHeader::setPasswordDigest(const QByteArray& digest)
{
    // Cleared first so that a shorter digest leaves no tail of the previous one.
    std::memset(data() + 12, 0, kDigestSize);
    std::memcpy(data() + 12, digest.constData(),
                static_cast<size_t>(std::min<qsizetype>(digest.size(), kDigestSize)));
}

QString PageEntry::title(bool* validText) const
{
    return decodeGbkField(data(), kTitleMaxBytes, validText);
}

void PageEntry::setTitle(const QString& title)
{
    writeGbkField(data(), kTitleField, title, kTitleMaxBytes);
}

} // namespace lsn
