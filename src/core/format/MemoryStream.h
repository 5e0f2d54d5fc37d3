#pragma once

#include <QByteArray>
#include <QtGlobal>

// A growable byte buffer with a read/write position, the unit of storage of
// every page stream. Reads never go past the end; writes past the end grow
// the buffer (a gap between the old end and the position is zero-filled).
namespace lsn {

class MemoryStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray bytes) : bytes_(std::move(bytes)) {}
    virtual ~MemoryStream() = default;
    MemoryStream(const MemoryStream&) = default;
    MemoryStream& operator=(const MemoryStream&) = default;
    MemoryStream(MemoryStream&&) = default;
    MemoryStream& operator=(MemoryStream&&) = default;

    qint64 size() const { return bytes_.size(); }
    qint64 position() const { return position_; }
    qint64 remaining() const { return position_ < size() ? size() - position_ : 0; }
    bool atEnd() const { return position_ >= size(); }

    // Any non-negative position is allowed, also beyond the end.
    void setPosition(qint64 position) { position_ = position < 0 ? 0 : position; }

    // Copies up to `count` bytes from the position; returns how many were read.
    qint64 read(void* target, qint64 count);

    // Writes `count` bytes at the position, growing the buffer as needed.
    void write(const void* source, qint64 count);
    void write(const QByteArray& source) { write(source.constData(), source.size()); }

    // Empties the stream and moves the position to 0.
    void clear();

    // Truncates or zero-extends; the position is kept.
    void setSize(qint64 size);

    // Replaces the content; the position moves to 0.
    void assign(QByteArray bytes);

    const char* data() const { return bytes_.constData(); }
    // Writable access to the buffer (detaches it from any shared copy).
    char* mutableData() { return bytes_.data(); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

} // namespace lsn
