// Time-stretching the voice for playback at another speed, against decoding
// it, measured in one run.
//
// A minute of voice-like sound (a tone gliding between 150 and 400 Hz with
// its overtones and a little noise, in syllables of about 200 ms) is GSM
// encoded once. The baseline decodes it in the outputs' steps of 200 ms;
// the runs decode and stretch it at 0.75x, 1.5x and 2x the way the outputs
// do. Figures are processor time (this thread's) per second of voice, the
// median of several passes, and the stretching's cost as a multiple of the
// decoding's.
//
//   bench_speed [--quick]    --quick: 10 s of voice, fewer passes

#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/VoiceStretcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numbers>
#include <random>
#include <vector>

using namespace lsn;

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

std::vector<qint16> voiceLikePcm(int seconds)
{
    const int rate = AudioPacket::kSampleRate;
    std::vector<qint16> pcm(size_t(seconds) * size_t(rate));
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 300.0);
    double phase = 0;
    for (size_t n = 0; n < pcm.size(); ++n) {
        const double t = double(n) / rate;
        const double pitch = 275.0 + 125.0 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * pitch / rate;
        const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 2.5 * t));
        const double wave =
            std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
        pcm[n] = qint16(std::clamp(6000.0 * syllable * wave + noise(random), -32768.0, 32767.0));
    }
    return pcm;
}

// Decodes (and, with a tempo, stretches) the voice as an output does; the
// processor milliseconds it took and the samples it gave.
std::pair<double, size_t> play(const QByteArray& voice, double tempo)
{
    constexpr qint64 kBlocksPerStep = 5;
    const qint64 blocks = voice.size() / AudioPacket::kBlockBytes;
    GsmDecoder decoder;
    VoiceStretcher stretcher;
    stretcher.setTempo(tempo);
    std::vector<qint16> decoded;
    std::vector<qint16> out;
    size_t given = 0;
    const double start = threadCpuMs();
    for (qint64 block = 0; block < blocks; block += kBlocksPerStep) {
        const qint64 step = std::min(kBlocksPerStep, blocks - block);
        decoded.clear();
        decoder.decode(voice.constData() + block * AudioPacket::kBlockBytes,
                       step * AudioPacket::kBlockBytes, decoded);
        if (tempo == 0) {
            given += decoded.size();
            continue;
        }
        stretcher.put(decoded.data(), decoded.size());
        if (block + step >= blocks)
            stretcher.finish();
        out.clear();
        stretcher.take(out);
        given += out.size();
    }
    return {threadCpuMs() - start, given};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int seconds = quick ? 10 : 60;
    const int passes = quick ? 3 : 7;
    GsmEncoder encoder;
    const QByteArray voice = encoder.encode(voiceLikePcm(seconds));
    std::printf("%d s of voice, median of %d passes, processor time of this thread\n", seconds,
                passes);

    // 0: decoding only, the baseline.
    const double tempos[] = {0, 1.0, 0.75, 1.5, 2.0};
    double baseline = 0;
    for (const double tempo : tempos) {
        std::vector<double> times;
        size_t given = 0;
        for (int i = 0; i < passes; ++i) {
            const auto [ms, samples] = play(voice, tempo);
            times.push_back(ms);
            given = samples;
        }
        const double perSecond = median(times) / seconds;
        if (tempo == 0) {
            baseline = perSecond;
            std::printf("decode            %7.3f ms per second of voice\n", perSecond);
            continue;
        }
        const double stretchOnly = perSecond - baseline;
        std::printf("decode + %4.2fx    %7.3f ms per second of voice (stretching %6.3f ms, "
                    "%5.2fx the decoding; %.1f s played)\n",
                    tempo, perSecond, stretchOnly, stretchOnly / baseline,
                    double(given) / AudioPacket::kSampleRate);
    }
    return 0;
}
