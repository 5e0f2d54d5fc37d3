/*
 * Synthesizes a repeatable imitation of speech and encodes it as GSM. The generator is called once
 * per sample in rising order, which it depends on because it keeps its pitch, loudness and random
 * state between calls.
 */
#include "SampleVoice.h"

#include "core/audio/GsmCodec.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace lsn::samples {

namespace {

template <typename Signal> QByteArray encodeGsm(int seconds, Signal signal)
{
    std::vector<qint16> pcm(static_cast<size_t>(seconds) * AudioPacket::kSamples);
    long n = 0;
    for (qint16& s : pcm)
        s = signal(n++);
    GsmEncoder encoder;
    return encoder.encode(pcm);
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
        // The end starts at 0, so the very first sample already picks a syllable.
        if (n >= syllableEnd) {
            // A new syllable (or a pause) of 120..400 ms.
            syllableEnd = n + static_cast<long>(960 + unit(random) * 2240);
            pitch = 100.0 + unit(random) * 120.0;
            // About one syllable in five is a pause; zero amplitude silences the noise as well.
            amplitude = unit(random) < 0.2 ? 0.0 : 2000.0 + unit(random) * 6000.0;
        }
        const double t = static_cast<double>(n) / 8000.0;
        const double voiced = std::sin(2.0 * std::numbers::pi * pitch * t) +
                              0.5 * std::sin(2.0 * std::numbers::pi * 2.0 * pitch * t) +
                              0.25 * std::sin(2.0 * std::numbers::pi * 3.0 * pitch * t);
        const double noise = (unit(random) - 0.5) * 0.6;
        // The harmonics reach at most 1.75, so the peak stays under 8000 * (0.875 + 0.3) = 9400,
        // well inside 16 bits.
        return static_cast<qint16>(amplitude * (voiced * 0.5 + noise));
    });
}

} // namespace lsn::samples
