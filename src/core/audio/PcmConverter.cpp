/*
 * Turns PCM of one shape into another by way of mono doubles. convert() joins new bytes to a
 * leftover partial frame, averages the channels, smooths them if the rate drops, resamples and
 * writes the target shape. Leftover bytes, filter window and read position carry over between
 * calls, so the pieces of one stream must go through one object in order.
 */
#include "core/audio/PcmConverter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace lsn {

namespace {

int bytesPerSample(PcmSample sample)
{
    switch (sample) {
    case PcmSample::UInt8:
        return 1;
    case PcmSample::Int16:
        return 2;
    case PcmSample::Int32:
    case PcmSample::Float:
        return 4;
    }
    return 2;
}

double readSample(const char* p, PcmSample sample)
{
    // Integer samples are scaled to the range from -1 to just under 1. Unsigned 8-bit sound is
    // centred on 128, so byte 128 reads as 0.0.
    switch (sample) {
    case PcmSample::UInt8:
        return (static_cast<double>(static_cast<quint8>(*p)) - 128.0) / 128.0;
    case PcmSample::Int16:
        return qFromLittleEndian<qint16>(p) / 32768.0;
    case PcmSample::Int32:
        return qFromLittleEndian<qint32>(p) / 2147483648.0;
    case PcmSample::Float: {
        float value = 0.0f;
        std::memcpy(&value, p, sizeof value);
        return static_cast<double>(value);
    }
    }
    return 0.0;
}

void writeSample(char* p, PcmSample sample, double value)
{
    // Float input can exceed full scale. Clamping first keeps the rounded result inside the
    // integer types: 1.0 becomes 255, 32767 or 2147483647.
    value = std::clamp(value, -1.0, 1.0);
    switch (sample) {
    case PcmSample::UInt8:
        *p = static_cast<char>(static_cast<quint8>(std::lround(value * 127.0 + 128.0)));
        return;
    case PcmSample::Int16:
        qToLittleEndian<qint16>(static_cast<qint16>(std::lround(value * 32767.0)), p);
        return;
    case PcmSample::Int32:
        qToLittleEndian<qint32>(static_cast<qint32>(std::llround(value * 2147483647.0)), p);
        return;
    case PcmSample::Float: {
        const float f = static_cast<float>(value);
        std::memcpy(p, &f, sizeof f);
        return;
    }
    }
}

} // namespace

int PcmShape::bytesPerFrame() const
{
    return bytesPerSample(sample) * channels;
}

PcmConverter::PcmConverter(PcmShape from, PcmShape to)
    : from_(from), to_(to),
      step_(static_cast<double>(from.sampleRate) / static_cast<double>(to.sampleRate))
{
    // An empty window turns the filter off. Going from 48 kHz to 8 kHz gives a step of 6 and a
    // window of six samples.
    if (step_ > 1.0)
        window_.assign(static_cast<size_t>(std::ceil(step_)), 0.0);
}

QByteArray PcmConverter::convert(const char* bytes, qint64 size)
{
    if (!from_.isValid() || !to_.isValid() || size <= 0)
        return {};
    partialFrame_.append(bytes, size);
    const qint64 frames = partialFrame_.size() / from_.bytesPerFrame();
    std::vector<double> mono;
    decodeMono(partialFrame_.constData(), frames, mono);
    // Only the frames just decoded are removed, so the bytes of an unfinished frame lead the next
    // call.
    partialFrame_.remove(0, frames * from_.bytesPerFrame());
    lowPass(mono);
    std::vector<double> out;
    resample(mono, out);
    return encode(out);
}

void PcmConverter::decodeMono(const char* bytes, qint64 frames, std::vector<double>& mono) const
{
    const int width = bytesPerSample(from_.sample);
    mono.resize(static_cast<size_t>(frames));
    for (qint64 f = 0; f < frames; ++f) {
        const char* frame = bytes + f * from_.bytesPerFrame();
        double sum = 0.0;
        for (int c = 0; c < from_.channels; ++c)
            sum += readSample(frame + c * width, from_.sample);
        mono[static_cast<size_t>(f)] = sum / from_.channels;
    }
}

void PcmConverter::lowPass(std::vector<double>& mono)
{
    if (window_.empty())
        return;
    for (double& x : mono) {
        // The running sum swaps the oldest input for the newest, so the work per sample does not
        // grow with the window. The window starts as zeros, which makes the first few outputs rise
        // gradually.
        windowSum_ += x - window_[windowNext_];
        window_[windowNext_] = x;
        windowNext_ = (windowNext_ + 1) % window_.size();
        x = windowSum_ / static_cast<double>(window_.size());
    }
}

// Output frames sit at readPos_, readPos_ + step_, ... in input frames, where
// position -1 is the last sample of the previous piece, so interpolation runs
// smoothly across pieces.
void PcmConverter::resample(const std::vector<double>& in, std::vector<double>& out)
{
    if (in.empty())
        return;
    const double last = static_cast<double>(in.size() - 1);
    while (readPos_ <= last) {
        const double whole = std::floor(readPos_);
        const double frac = readPos_ - whole;
        const auto i = static_cast<std::ptrdiff_t>(whole);
        const double a = i < 0 ? previous_ : in[static_cast<size_t>(i)];
        // At the last input b falls back to a, but the loop bound makes frac 0 there, so the
        // output is exact.
        const double b =
            static_cast<size_t>(i + 1) < in.size() ? in[static_cast<size_t>(i + 1)] : a;
        out.push_back(a + (b - a) * frac);
        readPos_ += step_;
    }
    // Rebases the position to the next piece. From 8 to 16 kHz, three inputs give outputs at 0,
    // 0.5, 1, 1.5 and 2; the remaining 2.5 becomes -0.5, halfway between previous_ and the next
    // first sample. The loop ends above the last index, so the result stays above -1 and one
    // remembered sample is enough.
    readPos_ -= static_cast<double>(in.size());
    previous_ = in.back();
}

QByteArray PcmConverter::encode(const std::vector<double>& mono) const
{
    const int width = bytesPerSample(to_.sample);
    QByteArray bytes(static_cast<qsizetype>(mono.size()) * to_.bytesPerFrame(), '\0');
    char* p = bytes.data();
    for (double value : mono) {
        for (int c = 0; c < to_.channels; ++c, p += width)
            writeSample(p, to_.sample, value);
    }
    return bytes;
}

} // namespace lsn
