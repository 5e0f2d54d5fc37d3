#include "SampleVoice.h"

#include <cmath>
#include <gsm.h>
#include <numbers>
#include <random>

namespace lsn::samples {

namespace {

constexpr int kSamplesPerBlock = 320;
constexpr int kBlocksPerSecond = 25;

template <typename Signal> QByteArray encodeGsm(int seconds, Signal signal)
{
    QByteArray voice;
    voice.reserve(seconds * 1625);
    gsm codec = gsm_create();
    int one = 1;
    gsm_option(codec, GSM_OPT_WAV49, &one);
    gsm_signal samples[kSamplesPerBlock];
    gsm_byte block[65];
    long n = 0;
    for (int b = 0; b < seconds * kBlocksPerSecond; ++b) {
        for (gsm_signal& s : samples)
            s = signal(n++);
        gsm_encode(codec, samples, block);
        gsm_encode(codec, samples + 160, block + 32);
        voice.append(reinterpret_cast<const char*>(block), 65);
    }
    gsm_destroy(codec);
    return voice;
}

} // namespace

QByteArray speechLikeVoice(int seconds, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double pitch = 140.0;
    double amplitude = 0.0;
    long syllableEnd = 0;
    return encodeGsm(seconds, [&](long n) {
        if (n >= syllableEnd) {
            // A new syllable (or a pause) of 120..400 ms.
            syllableEnd = n + static_cast<long>(960 + unit(random) * 2240);
            pitch = 100.0 + unit(random) * 120.0;
            amplitude = unit(random) < 0.2 ? 0.0 : 2000.0 + unit(random) * 6000.0;
        }
        const double t = static_cast<double>(n) / 8000.0;
        const double voiced = std::sin(2.0 * std::numbers::pi * pitch * t) +
                              0.5 * std::sin(2.0 * std::numbers::pi * 2.0 * pitch * t) +
                              0.25 * std::sin(2.0 * std::numbers::pi * 3.0 * pitch * t);
        const double noise = (unit(random) - 0.5) * 0.6;
        return static_cast<gsm_signal>(amplitude * (voiced * 0.5 + noise));
    });
}

QByteArray quietVoice(int seconds, double hz)
{
    return encodeGsm(seconds, [hz](long n) {
        const double t = static_cast<double>(n) / 8000.0;
        return static_cast<gsm_signal>(1500.0 * std::sin(2.0 * std::numbers::pi * hz * t));
    });
}

} // namespace lsn::samples
