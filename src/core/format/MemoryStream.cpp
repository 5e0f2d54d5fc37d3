#include "core/format/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace lsn {

qint64 MemoryStream::read(void* target, qint64 count)
{
    const qint64 n = std::clamp<qint64>(count, 0, remaining());
    if (n > 0) {
        std::memcpy(target, bytes_.constData() + position_, static_cast<size_t>(n));
        position_ += n;
    }
    return n;
}

void MemoryStream::write(const void* source, qint64 count)
{
    if (count <= 0)
        return;
    const qint64 end = position_ + count;
    if (end > size())
        setSize(end);
    std::memcpy(bytes_.data() + position_, source, static_cast<size_t>(count));
    position_ = end;
}

void MemoryStream::clear()
{
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::setSize(qint64 size)
{
    const qint64 old = this->size();
    if (size > old && size > bytes_.capacity())
        bytes_.reserve(std::max<qint64>(size, old + old / 2));
    bytes_.resize(size);
    if (size > old)
        std::memset(bytes_.data() + old, 0, static_cast<size_t>(size - old));
}

void MemoryStream::assign(QByteArray bytes)
{
    bytes_ = std::move(bytes);
    position_ = 0;
}

} // namespace lsn
