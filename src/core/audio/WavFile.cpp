/*
 * Fills in a WAV header field by field at fixed offsets; the caller appends the samples.
 */
#include "core/audio/WavFile.h"

#include "core/format/CoursewareLayout.h"

namespace lsn {

QByteArray pcmWavHeader(qint64 sampleCount, quint32 sampleRate)
{
    // The clamp keeps 36 + dataBytes within 32 bits. 8000 samples give 16000 data bytes and a RIFF
    // size of 16036.
    const auto dataBytes = static_cast<quint32>(qBound<qint64>(0, sampleCount, kMaxWavSamples) * 2);
    QByteArray header(44, '\0');
    // The replace() calls below swap equal lengths, so the buffer stays put and h remains valid.
    char* h = header.data();
    header.replace(0, 4, "RIFF");
    layout::put<quint32>(h, 4, 36 + dataBytes);
    header.replace(8, 8, "WAVEfmt ");
    layout::put<quint32>(h, 16, 16); // fmt chunk size
    layout::put<quint16>(h, 20, 1);  // PCM
    layout::put<quint16>(h, 22, 1);  // mono
    layout::put<quint32>(h, 24, sampleRate);
    layout::put<quint32>(h, 28, sampleRate * 2);
    layout::put<quint16>(h, 32, 2);  // block alignment
    layout::put<quint16>(h, 34, 16); // bits per sample
    header.replace(36, 4, "data");
    layout::put<quint32>(h, 40, dataBytes);
    return header;
}

} // namespace lsn
