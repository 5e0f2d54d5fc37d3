/*
 * Generates a steady, low sine tone of the given pitch and encodes it as GSM blocks of 65 bytes,
 * 25 to the second.
 */
#include "QuietVoice.h"

#include <cmath>
#include <gsm.h>
#include <numbers>

namespace lsn::samples {

QByteArray quietVoice(int seconds, double hz)
{
    constexpr int kSamplesPerBlock = 320;
    constexpr int kBlocksPerSecond = 25;
    QByteArray voice;
    voice.reserve(seconds * 1625);
    gsm codec = gsm_create();
    int one = 1;
    gsm_option(codec, GSM_OPT_WAV49, &one);
    gsm_signal samples[kSamplesPerBlock];
    gsm_byte block[65];
    long n = 0;
    for (int b = 0; b < seconds * kBlocksPerSecond; ++b) {
        for (gsm_signal& s : samples) {
            const double t = static_cast<double>(n++) / 8000.0;
            s = static_cast<gsm_signal>(1500.0 * std::sin(2.0 * std::numbers::pi * hz * t));
        }
        // Two 260-bit frames share the 65 bytes. The codec carries the odd half byte from the
        // first call to the second, so their order matters.
        gsm_encode(codec, samples, block);
        gsm_encode(codec, samples + 160, block + 32);
        voice.append(reinterpret_cast<const char*>(block), 65);
    }
    gsm_destroy(codec);
    return voice;
}

} // namespace lsn::samples
