/*
 * Compares, copies and blends rows of 32-bit pixels. With SSE2, each public function takes groups
 * of pixels first and hands its index to a scalar loop for the rest of the row; without SSE2 the
 * scalar loop does the whole row. Both ways must give the same pixels, or results would vary with
 * row length and build. Loads and stores are unaligned, so a row may start at any pixel.
 */
#include "core/raster/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Key layers are mostly key with a few marks, so the kernels look at sixteen
// pixels at a time and skip whole runs of key.
namespace lsn::pixelrows {
namespace {

constexpr int runLength = 16;

#if defined(__SSE2__)
// Sixteen pixels in four registers.
struct Run
{
    __m128i v[4];

    explicit Run(const quint32* p)
    {
        const auto* q = reinterpret_cast<const __m128i*>(p);
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_loadu_si128(q + k);
    }
    // Each comparison sets all bits of a matching pixel, and the ANDs keep them only where all
    // four registers match, so 0xFFFF means that all sixteen pixels are equal.
    bool allEqual(__m128i pixel) const
    {
        const __m128i e01 =
            _mm_and_si128(_mm_cmpeq_epi32(v[0], pixel), _mm_cmpeq_epi32(v[1], pixel));
        const __m128i e23 =
            _mm_and_si128(_mm_cmpeq_epi32(v[2], pixel), _mm_cmpeq_epi32(v[3], pixel));
        return _mm_movemask_epi8(_mm_and_si128(e01, e23)) == 0xFFFF;
    }
};
#endif

inline void sourceOverPixels(quint32* dst, const quint32* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const quint32 s = src[i];
        const quint32 alpha = s >> 24;
        if (alpha == 255) {
            dst[i] = s;
        } else if (alpha != 0) {
            // Two channels share a word, 16 bits apart. Adding t >> 8 and 128 before the shift
            // rounds t / 255: for a channel of 200 and an inverse of 200, 40000 + 156 + 128 =
            // 40284, and >> 8 gives 157. The largest sum, 65025 + 254 + 128, stays below 65536, so
            // nothing carries into the neighbour.
            const quint32 inverse = 255 - alpha;
            const quint32 d = dst[i];
            quint32 rb = (d & 0x00FF00FF) * inverse;
            rb = ((rb + ((rb >> 8) & 0x00FF00FF) + 0x00800080) >> 8) & 0x00FF00FF;
            quint32 ag = ((d >> 8) & 0x00FF00FF) * inverse;
            ag = (ag + ((ag >> 8) & 0x00FF00FF) + 0x00800080) & 0xFF00FF00;
            // The sum cannot spill between channels as long as the source is premultiplied, with
            // no channel above its alpha.
            dst[i] = s + (rb | ag);
        }
    }
}

} // namespace

bool holdsOtherThan(const quint32* row, int count, quint32 pixel)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi32(static_cast<int>(pixel));
    for (; i + runLength <= count; i += runLength) {
        if (!Run(row + i).allEqual(value))
            return true;
    }
#endif
    for (; i < count; ++i) {
        if (row[i] != pixel)
            return true;
    }
    return false;
}

void copyExcept(quint32* dst, const quint32* src, int count, quint32 key)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (; i + runLength <= count; i += runLength) {
        const Run run(src + i);
        if (run.allEqual(keys))
            continue;
        auto* out = reinterpret_cast<__m128i*>(dst + i);
        for (int k = 0; k < 4; ++k) {
            const __m128i isKey = _mm_cmpeq_epi32(run.v[k], keys);
            const int mask = _mm_movemask_epi8(isKey);
            if (mask == 0xFFFF)
                continue;
            // A mixed group takes the old destination where the source is key and the source
            // elsewhere; without key pixels the destination need not be read.
            const __m128i kept = mask == 0
                                     ? run.v[k]
                                     : _mm_or_si128(_mm_and_si128(isKey, _mm_loadu_si128(out + k)),
                                                    _mm_andnot_si128(isKey, run.v[k]));
            _mm_storeu_si128(out + k, kept);
        }
    }
#endif
    for (; i < count; ++i) {
        if (src[i] != key)
            dst[i] = src[i];
    }
}

void sourceOver(quint32* dst, const quint32* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Ink is mostly nothing and solid strokes: whole runs of four transparent
    // pixels are skipped and of four opaque ones copied.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s4, zero)) == 0xFFFF)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s4, alphaMask), alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s4);
            continue;
        }
        sourceOverPixels(dst + i, src + i, 4);
    }
#endif
    sourceOverPixels(dst + i, src + i, count - i);
}

} // namespace lsn::pixelrows
