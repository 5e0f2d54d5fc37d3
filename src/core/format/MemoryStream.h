#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// A growable byte buffer with a read/write position, the unit of storage of
// every page stream. Reads never go past the end; writes past the end grow
// the buffer (a gap between the old end and the position is zero-filled).
//
// A stream can also be a read-only view of part of a shared buffer (a page
// blob within a whole file image, a resource within a page blob), so that
// loading a courseware does not copy its bytes again and again. A view keeps
// the shared buffer alive; the first change to a view, or a call to bytes(),
// turns it into a stream of its own.
//
// Like any container, a stream is not safe to use from two threads at once;
// that includes bytes(), which may turn a view into an owned buffer.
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

    // A view of `length` bytes at `offset` within `base` (clamped to it).
    static MemoryStream view(std::shared_ptr<const QByteArray> base, qint64 offset, qint64 length);

    // A view of `length` bytes at `offset` within this stream (clamped to it),
    // sharing this stream's bytes instead of copying them.
    MemoryStream slice(qint64 offset, qint64 length) const;

    // Makes this stream a view like slice() does, keeping the object itself
    // (other owners may hold a reference to it).
    void assignSlice(const MemoryStream& source, qint64 offset, qint64 length);

    bool isView() const { return base_ != nullptr; }
    qint64 size() const { return base_ ? viewSize_ : bytes_.size(); }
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

    // Grows or shrinks to `size` without clearing new bytes, for callers that
    // overwrite them at once.
    void resizeForOverwrite(qint64 size);

    // Makes room for `capacity` bytes without changing the content.
    void reserve(qint64 capacity);

    // Replaces the content; the position moves to 0.
    void assign(QByteArray bytes);

    const char* data() const
    {
        return base_ ? base_->constData() + viewOffset_ : bytes_.constData();
    }
    // Writable access to the buffer (a view or shared copy becomes its own first).
    char* mutableData();
    // The content as a byte array of its own (a view is turned into one).
    const QByteArray& bytes() const;

private:
    void own() const;

    mutable QByteArray bytes_;
    mutable std::shared_ptr<const QByteArray> base_; // set while this is a view
    mutable qint64 viewOffset_ = 0;
    mutable qint64 viewSize_ = 0;
    qint64 position_ = 0;
};

} // namespace lsn
