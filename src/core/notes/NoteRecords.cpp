/*
 * Translates note records between packed bytes and structs, and walks a stream of them. The table
 * of body sizes is the common measure: wellFormed() compares a record with it, because the read()
 * methods use fixed offsets and check nothing themselves. A read() and its write() must agree on
 * the offsets, and these must fit the size in the table. The walk goes by the length in each
 * header instead, so it can step over kinds it does not know.
 */
#include "core/notes/NoteRecords.h"

#include "core/events/BodyBytes.h"
#include "core/text/GbkCodec.h"

namespace lsn {

using namespace bodybytes;

// A size is where the kind's last field ends: the final flag of a line at offset 14 gives 15. The
// switch has no default, so a compiler can warn when a new kind is left out.
std::optional<int> noteBodySize(quint8 kind)
{
    switch (NoteKind(kind)) {
    case NoteKind::Pause:
        return 2;
    case NoteKind::Pen:
        return 13;
    case NoteKind::Pointer:
        return 6;
    case NoteKind::Erase:
        return 11;
    case NoteKind::Line:
        return 15;
    case NoteKind::Region:
        return 20;
    case NoteKind::Chat:
        return 1137;
    case NoteKind::Audio:
        return 1626;
    case NoteKind::Text:
        return 1090;
    case NoteKind::WebImage:
        return 282;
    case NoteKind::Section:
        return 1;
    }
    return std::nullopt;
}

QString noteKindName(quint8 kind)
{
    switch (NoteKind(kind)) {
    case NoteKind::Pause:
        return QStringLiteral("NotePause");
    case NoteKind::Pen:
        return QStringLiteral("NotePen");
    case NoteKind::Pointer:
        return QStringLiteral("NotePointer");
    case NoteKind::Erase:
        return QStringLiteral("NoteErase");
    case NoteKind::Line:
        return QStringLiteral("NoteLine");
    case NoteKind::Region:
        return QStringLiteral("NoteRegion");
    case NoteKind::Chat:
        return QStringLiteral("NoteChat");
    case NoteKind::Audio:
        return QStringLiteral("NoteAudio");
    case NoteKind::Text:
        return QStringLiteral("NoteText");
    case NoteKind::WebImage:
        return QStringLiteral("NoteWebImage");
    case NoteKind::Section:
        return QStringLiteral("NoteSection");
    }
    return QStringLiteral("kind %1").arg(kind);
}

NotePause NotePause::read(const char* b)
{
    return {get<quint16>(b, 0)};
}
void NotePause::write(char* b) const
{
    put<quint16>(b, 0, delay);
}

// The fields are packed: the 2-byte delay starts at the odd offset 11, where a plain struct would
// pad it to 12. Byte 9 is passed over here and written as 0.
NotePen NotePen::read(const char* b)
{
    NotePen r;
    r.x1 = get<qint16>(b, 0);
    r.y1 = get<qint16>(b, 2);
    r.x2 = get<qint16>(b, 4);
    r.y2 = get<qint16>(b, 6);
    r.width = getU8(b, 8);
    r.color = getU8(b, 10);
    r.delay = get<quint16>(b, 11);
    return r;
}
void NotePen::write(char* b) const
{
    put<qint16>(b, 0, x1);
    put<qint16>(b, 2, y1);
    put<qint16>(b, 4, x2);
    put<qint16>(b, 6, y2);
    putU8(b, 8, width);
    putU8(b, 9, 0);
    putU8(b, 10, color);
    put<quint16>(b, 11, delay);
}

NotePointer NotePointer::read(const char* b)
{
    return {get<qint16>(b, 0), get<qint16>(b, 2), get<quint16>(b, 4)};
}
void NotePointer::write(char* b) const
{
    put<qint16>(b, 0, x);
    put<qint16>(b, 2, y);
    put<quint16>(b, 4, delay);
}

// Shorter than a pen: op stands at 8 and the delay follows directly at 9.
NoteErase NoteErase::read(const char* b)
{
    NoteErase r;
    r.x1 = get<qint16>(b, 0);
    r.y1 = get<qint16>(b, 2);
    r.x2 = get<qint16>(b, 4);
    r.y2 = get<qint16>(b, 6);
    r.op = getU8(b, 8);
    r.delay = get<quint16>(b, 9);
    return r;
}
void NoteErase::write(char* b) const
{
    put<qint16>(b, 0, x1);
    put<qint16>(b, 2, y1);
    put<qint16>(b, 4, x2);
    put<qint16>(b, 6, y2);
    putU8(b, 8, op);
    put<quint16>(b, 9, delay);
}

// The first 13 bytes are laid out as in a pen; style and final follow.
NoteLine NoteLine::read(const char* b)
{
    NoteLine r;
    r.x1 = get<qint16>(b, 0);
    r.y1 = get<qint16>(b, 2);
    r.x2 = get<qint16>(b, 4);
    r.y2 = get<qint16>(b, 6);
    r.width = getU8(b, 8);
    r.color = getU8(b, 10);
    r.delay = get<quint16>(b, 11);
    r.style = getU8(b, 13);
    r.final = getU8(b, 14);
    return r;
}
void NoteLine::write(char* b) const
{
    put<qint16>(b, 0, x1);
    put<qint16>(b, 2, y1);
    put<qint16>(b, 4, x2);
    put<qint16>(b, 6, y2);
    putU8(b, 8, width);
    putU8(b, 9, 0);
    putU8(b, 10, color);
    put<quint16>(b, 11, delay);
    putU8(b, 13, style);
    putU8(b, 14, final);
}

NoteRegion NoteRegion::read(const char* b)
{
    NoteRegion r;
    r.left = get<qint32>(b, 0);
    r.top = get<qint32>(b, 4);
    r.right = get<qint32>(b, 8);
    r.bottom = get<qint32>(b, 12);
    r.op = getU8(b, 16);
    r.delay = get<quint16>(b, 17);
    return r;
}
void NoteRegion::write(char* b) const
{
    put<qint32>(b, 0, left);
    put<qint32>(b, 4, top);
    put<qint32>(b, 8, right);
    put<qint32>(b, 12, bottom);
    putU8(b, 16, op);
    put<quint16>(b, 17, delay);
    // Byte 19 belongs to no field; setting it keeps a stale byte of the caller's buffer out of the
    // record.
    putU8(b, 19, 0);
}

NoteText NoteText::read(const char* b)
{
    NoteText r;
    r.bold = getU8(b, 0);
    r.italic = getU8(b, 1);
    r.underline = getU8(b, 2);
    r.color = get<quint32>(b, 3);
    r.size = get<qint32>(b, 7);
    r.fontName = decodeGbkField(b + 11, kFontNameBytes);
    r.text = decodeGbkField(b + 62, kTextBytes);
    r.x = get<qint16>(b, 1086);
    r.y = get<qint16>(b, 1088);
    return r;
}
void NoteText::write(char* b) const
{
    putU8(b, 0, bold);
    putU8(b, 1, italic);
    putU8(b, 2, underline);
    put<quint32>(b, 3, color);
    put<qint32>(b, 7, size);
    // The font name is limited to one byte less than its field, while the text may fill its field
    // to the last byte, so its end must be found by the field's width too.
    writeGbkField(b + 11, kFontNameBytes, fontName, kFontNameBytes - 1);
    writeGbkField(b + 62, kTextBytes, text, kTextBytes);
    put<qint16>(b, 1086, x);
    put<qint16>(b, 1088, y);
}

// Packed without gaps: the corners end at 21, the extension at 27 and the address at 27 + 255 =
// 282, the size in the table.
NoteWebImage NoteWebImage::read(const char* b)
{
    NoteWebImage r;
    r.op = getU8(b, 0);
    r.id = get<qint32>(b, 1);
    r.left = get<qint32>(b, 5);
    r.top = get<qint32>(b, 9);
    r.right = get<qint32>(b, 13);
    r.bottom = get<qint32>(b, 17);
    r.extension = decodeGbkField(b + 21, 6);
    r.url = decodeGbkField(b + 27, 255);
    return r;
}
void NoteWebImage::write(char* b) const
{
    putU8(b, 0, op);
    put<qint32>(b, 1, id);
    put<qint32>(b, 5, left);
    put<qint32>(b, 9, top);
    put<qint32>(b, 13, right);
    put<qint32>(b, 17, bottom);
    writeGbkField(b + 21, 6, extension, 6);
    writeGbkField(b + 27, 255, url, 255);
}

NoteSection NoteSection::read(const char* b)
{
    return {getU8(b, 0)};
}
void NoteSection::write(char* b) const
{
    putU8(b, 0, index);
}

bool NoteRecordView::wellFormed() const
{
    const auto size = noteBodySize(kind);
    // The body is measured as well as the announced length, since a view can be filled by hand.
    return size && *size == length && body.size() == length;
}

// Returns false both at the end and on a record cut short, leaving the record argument untouched;
// truncated_ tells the two apart and makes later calls fail as well. Empty input is a plain end.
// The body handed out is a view, so the stream's bytes must outlive it.
bool NoteReader::next(NoteRecordView& record)
{
    if (truncated_ || pos_ >= bytes_.size())
        return false;
    if (bytes_.size() - pos_ < kNoteHeaderSize) {
        truncated_ = true;
        return false;
    }
    const char* at = bytes_.data() + pos_;
    const quint16 length = get<quint16>(at, 1);
    // The test above keeps this difference from going below 0. A header announcing 13 bytes with
    // 12 behind it is cut short; with exactly 13 it is whole.
    if (bytes_.size() - pos_ - kNoteHeaderSize < length) {
        truncated_ = true;
        return false;
    }
    record.kind = quint8(at[0]);
    record.length = length;
    record.body = QByteArrayView(at + kNoteHeaderSize, length);
    record.offset = pos_;
    // Advances by the header even when the length is 0, so a loop over next() comes to an end.
    pos_ += kNoteHeaderSize + length;
    return true;
}

} // namespace lsn
