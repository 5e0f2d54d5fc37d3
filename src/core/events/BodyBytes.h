#pragma once

#include <QtEndian>

// Little-endian field access inside record bodies. Bodies sit at any byte
// offset of a stream, so fields are copied byte-wise, never through a cast
// pointer. Internal to the event records.
namespace lsn::bodybytes {

template <typename T> inline T get(const char* body, int offset)
{
    return qFromLittleEndian<T>(body + offset);
}

template <typename T> inline void put(char* body, int offset, T value)
{
    qToLittleEndian<T>(value, body + offset);
}

inline quint8 getU8(const char* body, int offset)
{
    return static_cast<quint8>(body[offset]);
}

inline void putU8(char* body, int offset, quint8 value)
{
    body[offset] = static_cast<char>(value);
}

} // namespace lsn::bodybytes
