#pragma once

#include "core/audio/GsmCodec.h"

#include <cmath>
#include <numbers>
#include <vector>

// Test signals and measurements shared by the codec, converter and device tests.
namespace lsn::test {

inline std::vector<qint16> tonePcm(int samples, double hz, double amplitude = 8000.0,
                                   int rate = 8000)
{
    std::vector<qint16> pcm(static_cast<size_t>(samples));
    for (int n = 0; n < samples; ++n)
        pcm[static_cast<size_t>(n)] = static_cast<qint16>(
            std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * n / rate)));
    return pcm;
}

// `seconds` of a tone as GSM voice.
inline QByteArray toneVoice(int seconds, double hz = 440.0, double amplitude = 8000.0)
{
    GsmEncoder encoder;
    return encoder.encode(tonePcm(seconds * 8000, hz, amplitude));
}

inline double rms(const std::vector<qint16>& pcm)
{
    double sum = 0;
    for (qint16 s : pcm)
        sum += double(s) * s;
    return pcm.empty() ? 0.0 : std::sqrt(sum / double(pcm.size()));
}

// Frequency of a clean tone from its rising zero crossings.
inline double toneFrequency(const std::vector<qint16>& pcm, int rate = 8000)
{
    int crossings = 0;
    for (size_t i = 1; i < pcm.size(); ++i)
        crossings += (pcm[i - 1] < 0 && pcm[i] >= 0) ? 1 : 0;
    return pcm.empty() ? 0.0 : crossings * double(rate) / double(pcm.size());
}

// Signal-to-noise ratio in dB of `decoded` against `reference` over
// [from, to), both at the same rate and without delay between them.
inline double snrDb(const std::vector<qint16>& reference, const std::vector<qint16>& decoded,
                    size_t from, size_t to)
{
    double signal = 0, noise = 0;
    for (size_t i = from; i < to && i < reference.size() && i < decoded.size(); ++i) {
        const double r = reference[i], d = decoded[i];
        signal += r * r;
        noise += (r - d) * (r - d);
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-9));
}

} // namespace lsn::test
