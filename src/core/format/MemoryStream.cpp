/*
 * Keeps bytes either in an owned array or as a window onto a shared, read-only buffer. While base_
 * is set, the window fields describe the content and bytes_ is not consulted; own() moves the
 * window's content into bytes_ and drops the base. Code that edits or resizes the content calls
 * own() first, whereas clear() and assign() simply discard the window.
 */
#include "core/format/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace lsn {

MemoryStream MemoryStream::view(std::shared_ptr<const QByteArray> base, qint64 offset,
                                qint64 length)
{
    MemoryStream stream;
    if (!base)
        return stream;
    // The start is clamped first so that the length can be limited to what follows it: offset 8
    // and length 5 in a 10-byte base give size 2.
    const qint64 start = std::clamp<qint64>(offset, 0, base->size());
    stream.viewSize_ = std::clamp<qint64>(length, 0, base->size() - start);
    stream.viewOffset_ = start;
    stream.base_ = std::move(base);
    return stream;
}

MemoryStream MemoryStream::slice(qint64 offset, qint64 length) const
{
    if (base_)
        return view(base_, viewOffset_ + std::clamp<qint64>(offset, 0, viewSize_),
                    std::min(length, viewSize_ - std::clamp<qint64>(offset, 0, viewSize_)));
    // Sharing a QByteArray copies no bytes; a later change on either side detaches.
    return view(std::make_shared<const QByteArray>(bytes_), offset, length);
}

void MemoryStream::assignSlice(const MemoryStream& source, qint64 offset, qint64 length)
{
    *this = source.slice(offset, length);
}

void MemoryStream::own() const
{
    if (!base_)
        return;
    if (viewOffset_ == 0 && viewSize_ == base_->size())
        bytes_ = *base_; // shares the whole buffer; no bytes copied
    else
        bytes_ = QByteArray(base_->constData() + viewOffset_, viewSize_);
    base_.reset();
    viewOffset_ = 0;
    viewSize_ = 0;
}

const QByteArray& MemoryStream::bytes() const
{
    own();
    return bytes_;
}

char* MemoryStream::mutableData()
{
    own();
    return bytes_.data();
}

qint64 MemoryStream::read(void* target, qint64 count)
{
    const qint64 n = std::clamp<qint64>(count, 0, remaining());
    if (n > 0) {
        std::memcpy(target, data() + position_, static_cast<size_t>(n));
        position_ += n;
    }
    return n;
}

void MemoryStream::write(const void* source, qint64 count)
{
    if (count <= 0)
        return;
    own();
    const qint64 end = position_ + count;
    // Growing through setSize() also zeroes a gap: 3 bytes written at position 10 of a 4-byte
    // stream make the size 13 and clear bytes 4 to 12 before the copy.
    if (end > size())
        setSize(end);
    std::memcpy(bytes_.data() + position_, source, static_cast<size_t>(count));
    position_ = end;
}

void MemoryStream::clear()
{
    base_.reset();
    viewOffset_ = 0;
    viewSize_ = 0;
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::resizeForOverwrite(qint64 size)
{
    own();
    // Reserving at least half as much again spares a run of small appends repeated reallocation:
    // with 1000 bytes and no spare capacity, asking for 1001 reserves 1500.
    if (size > bytes_.capacity())
        bytes_.reserve(std::max<qint64>(size, bytes_.size() + bytes_.size() / 2));
    bytes_.resize(size);
}

void MemoryStream::setSize(qint64 size)
{
    own();
    const qint64 old = bytes_.size();
    resizeForOverwrite(size);
    if (size > old)
        std::memset(bytes_.data() + old, 0, static_cast<size_t>(size - old));
}

void MemoryStream::reserve(qint64 capacity)
{
    own();
    if (capacity > bytes_.capacity())
        bytes_.reserve(capacity);
}

void MemoryStream::assign(QByteArray bytes)
{
    base_.reset();
    viewOffset_ = 0;
    viewSize_ = 0;
    bytes_ = std::move(bytes);
    position_ = 0;
}

} // namespace lsn
