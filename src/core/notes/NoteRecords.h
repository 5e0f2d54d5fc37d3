#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <optional>

// The player's own drawing records: what a student draws over a page, and what
// travels in a live class. A note stream is a plain run of records, each a
// 3-byte header (kind, 16-bit little-endian body length) and its body; the
// stream ends where its bytes end. Coordinates are page pixels.
namespace lsn {

enum class NoteKind : quint8 {
    Pause = 3,
    Pen = 21,
    Pointer = 22,
    Erase = 23,
    Line = 24,
    Region = 26,
    Chat = 27,
    Audio = 28,
    Text = 29,
    WebImage = 31,
    Section = 41,
};

constexpr int kNoteHeaderSize = 3;

// The body size of a known kind; nothing for any other byte.
std::optional<int> noteBodySize(quint8 kind);
// "NotePen", "NoteErase", ...; "kind N" for unknown kinds.
QString noteKindName(quint8 kind);

// Operations of NoteErase.
enum class EraseOp : quint8 { Square = 1, ShowFrame = 2, WholeLayer = 3, Area = 22 };
// Operations of NoteRegion.
enum class RegionOp : quint8 { Lift = 0, Move = 1, Drop = 2 };

struct NotePause
{
    static constexpr NoteKind kKind = NoteKind::Pause;
    quint16 delay = 0;
    static NotePause read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NotePause&, const NotePause&) = default;
};

struct NotePen
{
    static constexpr NoteKind kKind = NoteKind::Pen;
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quint8 width = 0; // pen width plus pressure level, low 8 bits
    quint8 color = 0; // palette index
    quint16 delay = 0;
    static NotePen read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NotePen&, const NotePen&) = default;
};

struct NotePointer
{
    static constexpr NoteKind kKind = NoteKind::Pointer;
    qint16 x = 0, y = 0;
    quint16 delay = 0;
    static NotePointer read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NotePointer&, const NotePointer&) = default;
};

struct NoteErase
{
    static constexpr NoteKind kKind = NoteKind::Erase;
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quint8 op = 1; // EraseOp
    quint16 delay = 0;
    static NoteErase read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NoteErase&, const NoteErase&) = default;
};

struct NoteLine
{
    static constexpr NoteKind kKind = NoteKind::Line;
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quint8 width = 0;
    quint8 color = 0;
    quint16 delay = 0;
    quint8 style = 1; // 0 dashed ... 10 double arrow
    quint8 final = 1; // 0 preview while dragging
    static NoteLine read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NoteLine&, const NoteLine&) = default;
};

struct NoteRegion
{
    static constexpr NoteKind kKind = NoteKind::Region;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    quint8 op = 0; // RegionOp
    quint16 delay = 0;
    static NoteRegion read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NoteRegion&, const NoteRegion&) = default;
};

struct NoteText
{
    static constexpr NoteKind kKind = NoteKind::Text;
    static constexpr int kFontNameBytes = 51;
    static constexpr int kTextBytes = 1024;
    quint8 bold = 0, italic = 0, underline = 0;
    quint32 color = 0; // colour value 0x00BBGGRR, not an index
    qint32 size = 11;  // points
    QString fontName;
    QString text; // lines separated by CR LF
    qint16 x = 0, y = 0;
    static NoteText read(const char* body);
    // Font name and text are cut to their fields (zero-terminated within them).
    void write(char* body) const;
    friend bool operator==(const NoteText&, const NoteText&) = default;
};

struct NoteWebImage
{
    static constexpr NoteKind kKind = NoteKind::WebImage;
    quint8 op = 1;
    qint32 id = 0;
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QString extension; // up to 6 bytes
    QString url;       // up to 255 bytes
    static NoteWebImage read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NoteWebImage&, const NoteWebImage&) = default;
};

struct NoteSection
{
    static constexpr NoteKind kKind = NoteKind::Section;
    quint8 index = 0; // low 8 bits of the section index
    static NoteSection read(const char* body);
    void write(char* body) const;
    friend bool operator==(const NoteSection&, const NoteSection&) = default;
};

// One record of a stream as read: its kind, the length its header gives and
// a view of its body (valid while the stream's bytes are).
struct NoteRecordView
{
    quint8 kind = 0;
    quint16 length = 0;
    QByteArrayView body;
    qint64 offset = 0; // of the header within the stream

    // Known kind whose length matches its body size: safe to interpret.
    bool wellFormed() const;
    template <typename T> std::optional<T> as() const
    {
        if (kind != quint8(T::kKind) || !wellFormed())
            return std::nullopt;
        return T::read(body.data());
    }
};

// Walks a note stream record by record. Every record is skipped by the length
// its header gives, whatever its kind, so an unknown or damaged record costs
// that record only; a record whose length runs past the end of the bytes ends
// the walk there (truncated()).
class NoteReader
{
public:
    explicit NoteReader(QByteArrayView bytes, qint64 start = 0) : bytes_(bytes), pos_(start) {}
    bool next(NoteRecordView& record);
    qint64 position() const { return pos_; }
    // The walk stopped at a record that does not fit.
    bool truncated() const { return truncated_; }

private:
    QByteArrayView bytes_;
    qint64 pos_ = 0;
    bool truncated_ = false;
};

// The bytes of one whole record.
template <typename T> QByteArray noteRecord(const T& body)
{
    const int size = *noteBodySize(quint8(T::kKind));
    QByteArray bytes(kNoteHeaderSize + size, '\0');
    bytes[0] = char(T::kKind);
    bytes[1] = char(size & 0xFF);
    bytes[2] = char(size >> 8);
    body.write(bytes.data() + kNoteHeaderSize);
    return bytes;
}

// The delay stamp every note writer shares: milliseconds since the previous
// stamp, low 16 bits. It starts at 0.
class DelayStamp
{
public:
    quint16 next(qint64 nowMs)
    {
        const qint64 delay = nowMs - last_;
        last_ = nowMs;
        return quint16(delay & 0xFFFF);
    }

private:
    qint64 last_ = 0;
};

} // namespace lsn
