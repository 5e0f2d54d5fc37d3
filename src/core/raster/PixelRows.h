#pragma once

#include <QtGlobal>

// Row kernels of the key-mode compositor over 32-bit pixels.
namespace lsn::pixelrows {

// True when any of the `count` pixels differs from `pixel`.
bool holdsOtherThan(const quint32* row, int count, quint32 pixel);

// dst[i] = src[i] wherever src[i] != key.
void copyExcept(quint32* dst, const quint32* src, int count, quint32 key);

// Premultiplied source-over: dst = src + dst * (1 - src alpha).
void sourceOver(quint32* dst, const quint32* src, int count);

} // namespace lsn::pixelrows
