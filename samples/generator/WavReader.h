#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace lsn::samples {

// 16-bit PCM sound as read from a WAV file: interleaved little-endian frames.
struct PcmWave
{
    int sampleRate = 0;
    int channels = 0;
    QByteArray frames;
};

// Reads a RIFF/WAVE file holding 16-bit integer PCM. A data chunk that claims
// more bytes than follow is cut to what is there: speech programs writing to
// a pipe cannot know the length and put a placeholder in the header. Nothing,
// with `error` set, for anything else that is not such a file.
std::optional<PcmWave> readPcmWav(QByteArrayView bytes, QString* error = nullptr);

} // namespace lsn::samples
