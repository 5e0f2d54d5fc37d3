/*
 * Takes a tone in several device shapes down to the voice shape, back up and down once more,
 * checking length, pitch and level on the way. The input is itself produced by a converter, from
 * floats at the device's own rate. Most conversions are fed in uneven pieces, so the converter has
 * to give a continuous result across calls.
 */
#include "core/audio/PcmConverter.h"

#include "core/audio/AudioTestSignals.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// One second of a 440 Hz tone at half scale in `shape`, every channel alike.
QByteArray toneIn(const PcmShape& shape)
{
    // Both sides have the same rate, so this converter changes only the sample type and copies the
    // single channel to the others.
    PcmConverter fromVoiceRate({shape.sampleRate, 1, PcmSample::Float}, shape);
    QByteArray floats;
    for (int n = 0; n < shape.sampleRate; ++n) {
        const float v = static_cast<float>(
            0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * n / shape.sampleRate));
        floats.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return fromVoiceRate.convert(floats.constData(), floats.size());
}

std::vector<qint16> int16Samples(const QByteArray& bytes)
{
    std::vector<qint16> samples(static_cast<size_t>(bytes.size()) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

// Converts in uneven pieces, as a device delivers.
QByteArray convertInPieces(PcmConverter& converter, const QByteArray& input)
{
    QByteArray out;
    // Piece sizes run 1, 4, 13, 40, 121, 364, 96 and so on, in bytes, so cuts fall inside samples
    // and frames and the converter must keep the incomplete part for the next call.
    for (qsizetype at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 3 % 997 + 1)
        out.append(converter.convert(input.constData() + at, std::min(piece, input.size() - at)));
    return out;
}

TEST(PcmConverter, BringsDeviceSoundToTheVoiceShapeAndBack)
{
    const std::vector<PcmShape> deviceShapes = {
        {48000, 2, PcmSample::Float}, {44100, 1, PcmSample::Int32}, {22050, 2, PcmSample::UInt8},
        {16000, 1, PcmSample::Int16}, {8000, 2, PcmSample::Int16},
    };
    for (const PcmShape& device : deviceShapes) {
        SCOPED_TRACE(testing::Message()
                     << device.sampleRate << " Hz, " << device.channels << " ch");
        PcmConverter down(device, kVoicePcm);
        const std::vector<qint16> voice = int16Samples(convertInPieces(down, toneIn(device)));
        EXPECT_NEAR(double(voice.size()), 8000.0, 2.0);
        EXPECT_NEAR(test::toneFrequency(voice), 440.0, 3.0);
        // Half scale is a peak of 16383.5, and a sine's RMS is its peak divided by the square root
        // of 2, about 11585; a tenth of that is allowed as error.
        EXPECT_NEAR(test::rms(voice), 0.5 * 32767 / std::sqrt(2.0), 0.1 * 11585);

        PcmConverter up(kVoicePcm, device);
        const QByteArray voiceBytes(reinterpret_cast<const char*>(voice.data()),
                                    qsizetype(voice.size() * 2));
        const QByteArray back = convertInPieces(up, voiceBytes);
        EXPECT_NEAR(double(back.size() / device.bytesPerFrame()), double(device.sampleRate), 8.0);
        // A new converter is used so that no state from the first pass down enters this one.
        PcmConverter again(device, kVoicePcm);
        const std::vector<qint16> twice =
            int16Samples(again.convert(back.constData(), back.size()));
        EXPECT_NEAR(test::toneFrequency(twice), 440.0, 3.0);
    }
}

} // namespace
} // namespace lsn
