#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstring>

// The fixed little-endian records of a courseware file. Each record keeps its
// bytes exactly as stored (files carry leftovers in fields no reader looks
// at, and they must survive a load and save) and offers typed accessors.
namespace lsn {

namespace layout {

template <typename T> T get(const char* bytes, int offset)
{
    return qFromLittleEndian<T>(bytes + offset);
}

template <typename T> void put(char* bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes + offset);
}

} // namespace layout

template <int N> struct RawRecord
{
    static constexpr int kSize = N;
    std::array<char, static_cast<size_t>(N)> bytes{};

    void clear() { bytes.fill(0); }
    const char* data() const { return bytes.data(); }
    char* data() { return bytes.data(); }
    void assign(const char* source) { std::memcpy(bytes.data(), source, sizeof bytes); }
};

// The format versions a courseware header can name.
namespace FormatVersion {
// The player opens such a file and plays nothing.
constexpr quint8 kNothingToPlay = 0;
// 1 and 2: written by older programs, refused as too old.
constexpr quint8 kLastTooOld = 2;
// The oldest version read: pen styles still numbered the old way, and the
// sound-track and attachment panels come from files of their own.
constexpr quint8 kObjectFiles = 3;
// Written by every save: page objects come from the media and file tables.
constexpr quint8 kObjectTables = 4;
constexpr quint8 kWritten = kObjectTables;
} // namespace FormatVersion

// TCoursewareHeader: the first 44 bytes of a courseware file.
struct CoursewareHeader : RawRecord<44>
{
    static constexpr int kDigestSize = 32;

    quint8 pageCount() const { return static_cast<quint8>(bytes[0]); }
    void setPageCount(quint8 v) { bytes[0] = static_cast<char>(v); }
    // Length-prefixed string of capacity 3; written as 3 "lsn", never checked.
    QByteArray signature() const { return QByteArray(data() + 1, 4); }
    bool hasSignature() const;
    void setSignature();
    quint8 version() const { return static_cast<quint8>(bytes[5]); }
    void setVersion(quint8 v) { bytes[5] = static_cast<char>(v); }
    quint8 canvasColorIndex() const { return static_cast<quint8>(bytes[6]); }
    void setCanvasColorIndex(quint8 v) { bytes[6] = static_cast<char>(v); }
    quint16 canvasHeight() const { return layout::get<quint16>(data(), 7); }
    void setCanvasHeight(quint16 v) { layout::put(data(), 7, v); }
    quint16 canvasWidth() const { return layout::get<quint16>(data(), 9); }
    void setCanvasWidth(quint16 v) { layout::put(data(), 9, v); }
    quint8 reserved() const { return static_cast<quint8>(bytes[11]); }
    void setReserved(quint8 v) { bytes[11] = static_cast<char>(v); }
    // The digest as a string: up to the first zero byte or all 32 bytes.
    QByteArray passwordDigest() const;
    // Stores up to 32 characters, zero-padded; an empty digest means no password.
    void setPasswordDigest(const QByteArray& digest);
    bool hasPassword() const { return bytes[12] != 0; }
};

// TPageEntry: one 76-byte entry of the page table.
struct PageEntry : RawRecord<76>
{
    static constexpr int kTitleField = 52;
    static constexpr int kTitleMaxBytes = 50;

    // The title as readers see it: at most 50 bytes, up to the first zero.
    QString title(bool* validText = nullptr) const;
    // Stores at most 50 bytes of the title (cut at a character boundary) and
    // clears the rest of the field.
    void setTitle(const QString& title);
    qint32 width() const { return layout::get<qint32>(data(), 52); }
    void setWidth(qint32 v) { layout::put(data(), 52, v); }
    qint32 height() const { return layout::get<qint32>(data(), 56); }
    void setHeight(qint32 v) { layout::put(data(), 56, v); }
    quint8 colorIndex() const { return static_cast<quint8>(bytes[60]); }
    void setColorIndex(quint8 v) { bytes[60] = static_cast<char>(v); }
    quint32 blobOffset() const { return layout::get<quint32>(data(), 64); }
    void setBlobOffset(quint32 v) { layout::put(data(), 64, v); }
    quint32 blobSize() const { return layout::get<quint32>(data(), 68); }
    void setBlobSize(quint32 v) { layout::put(data(), 68, v); }
    // Whole seconds of recording; signed, only positive values count as time.
    qint16 duration() const { return layout::get<qint16>(data(), 72); }
    void setDuration(qint16 v) { layout::put(data(), 72, v); }
};

// The colour index of a page that shows a slide-show document.
constexpr quint8 kSlidePageColorIndex = 255;

// TPageRecordHeader: the 12-byte header of every record in a page blob.
struct PageRecordHeader : RawRecord<12>
{
    quint8 kind() const { return static_cast<quint8>(bytes[0]); }
    void setKind(quint8 v) { bytes[0] = static_cast<char>(v); }
    qint32 id() const { return layout::get<qint32>(data(), 4); }
    void setId(qint32 v) { layout::put(data(), 4, v); }
    quint32 size() const { return layout::get<quint32>(data(), 8); }
    void setSize(quint32 v) { layout::put(data(), 8, v); }
};

// Watermark placement, stored with the logo record.
struct LogoPlacementRecord : RawRecord<12>
{
    qint32 top() const { return layout::get<qint32>(data(), 0); }
    void setTop(qint32 v) { layout::put(data(), 0, v); }
    qint32 left() const { return layout::get<qint32>(data(), 4); }
    void setLeft(qint32 v) { layout::put(data(), 4, v); }
    quint8 opacity() const { return static_cast<quint8>(bytes[8]); }
    void setOpacity(quint8 v) { bytes[8] = static_cast<char>(v); }
};

// Flash movie placement, stored with the Flash record.
struct FlashPlacementRecord : RawRecord<20>
{
    enum PlayMode : qint32 { ClickToPlay = 0, AutoPlay = 1 };

    qint32 top() const { return layout::get<qint32>(data(), 0); }
    void setTop(qint32 v) { layout::put(data(), 0, v); }
    qint32 left() const { return layout::get<qint32>(data(), 4); }
    void setLeft(qint32 v) { layout::put(data(), 4, v); }
    qint32 width() const { return layout::get<qint32>(data(), 8); }
    void setWidth(qint32 v) { layout::put(data(), 8, v); }
    qint32 height() const { return layout::get<qint32>(data(), 12); }
    void setHeight(qint32 v) { layout::put(data(), 12, v); }
    qint32 playMode() const { return layout::get<qint32>(data(), 16); }
    void setPlayMode(qint32 v) { layout::put(data(), 16, v); }
};

using MediaReservedBytes = RawRecord<8>;
using FileReservedBytes = RawRecord<60>;

} // namespace lsn
