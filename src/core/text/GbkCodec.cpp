/*
 * Converts between QString and GBK bytes through iconv, for whole strings and for fixed-size
 * fields padded with zeros. Both converters push the input through a small buffer in a loop and
 * put a substitute where something cannot be converted, reporting that through ok instead of
 * stopping. The field functions build on them: reading finds the text's length first, writing cuts
 * the encoded bytes at a character boundary.
 */
#include "core/text/GbkCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace lsn {

namespace {

// Code page 936 as glibc's iconv names it; CP936 also maps 0x80 to the euro sign.
constexpr const char* kGbkName = "CP936";

// Owns one iconv descriptor and closes it on every way out; copying is barred because two owners
// would close it twice.
class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open reports failure as -1, not as null.
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

} // namespace

QString decodeGbk(QByteArrayView bytes, bool* ok)
{
    if (ok)
        *ok = true;
    if (bytes.isEmpty())
        return {};
    // Naming the byte order keeps iconv from putting a byte order mark in front of the text.
    IconvHandle cd("UTF-16LE", kGbkName);
    if (!cd.valid()) {
        if (ok)
            *ok = false;
        return QString::fromLatin1(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    char16_t buffer[256];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        // Taken over before the error check, since iconv may have converted good text ahead of the
        // bad byte. E2BIG only means the buffer is full, and the next round goes on from where in
        // now points.
        const auto produced = static_cast<qsizetype>((sizeof(buffer) - outLeft) / 2);
        out.append(QStringView(buffer, produced));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // Invalid or cut-off sequence: mark it and resynchronise on the next byte.
            out.append(QChar::ReplacementCharacter);
            // iconv leaves in at the offending byte, so stepping over it is what lets the loop
            // end. The bytes 41 81 give "A" and one replacement character, the second being a lead
            // byte without its trail.
            ++in;
            --inLeft;
            if (ok)
                *ok = false;
        }
    }
    return out;
}

QString decodeGbkField(const char* field, qsizetype width, bool* ok)
{
    // Without a zero byte the text fills the whole field, so the search must stop at width.
    const auto* end = static_cast<const char*>(std::memchr(field, 0, static_cast<size_t>(width)));
    const qsizetype length = end ? end - field : width;
    return decodeGbk(QByteArrayView(field, length), ok);
}

QByteArray encodeGbk(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return {};
    IconvHandle cd(kGbkName, "UTF-16LE");
    if (!cd.valid()) {
        if (ok)
            *ok = false;
        return text.toLatin1();
    }
    QByteArray out;
    // A UTF-16 unit takes at most two bytes in GBK.
    out.reserve(text.size() * 2);
    char buffer[512];
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - outLeft));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // Skip one UTF-16 unit, or both halves of a surrogate pair.
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                    (static_cast<unsigned char>(in[1]) << 8));
            // A character outside the basic plane takes 4 bytes here and so becomes one '?', not
            // two.
            const size_t skip = (QChar::isHighSurrogate(unit) && inLeft >= 4) ? 4 : 2;
            out.append('?');
            in += skip;
            inLeft -= std::min(skip, inLeft);
            if (ok)
                *ok = false;
        }
    }
    return out;
}

// Length of the longest prefix within maxBytes that splits no two-byte character. For C4 E3 BA C3
// and a limit of 3 it is 2, because the second character would end at 4.
qsizetype gbkPrefixLength(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype i = 0;
    const qsizetype limit = std::min(bytes.size(), maxBytes);
    while (i < limit) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype charLength = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (i + charLength > limit)
            break;
        i += charLength;
    }
    return i;
}

void writeGbkField(char* field, qsizetype fieldSize, const QString& text, qsizetype maxBytes)
{
    // Clears leftovers of a longer earlier text and supplies the terminator when the new text is
    // shorter than the field; a text that fills it has none, which decodeGbkField accepts.
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    // Called without ok, so characters GBK lacks are stored as '?' and the caller is not told.
    const QByteArray bytes = encodeGbk(text);
    const qsizetype length = gbkPrefixLength(bytes, std::min(maxBytes, fieldSize));
    std::memcpy(field, bytes.constData(), static_cast<size_t>(length));
}

} // namespace lsn
