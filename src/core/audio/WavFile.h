#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace lsn {

// The 44-byte header of a WAV file holding `sampleCount` mono 16-bit PCM
// samples at `sampleRate`; the samples follow it little-endian.
QByteArray pcmWavHeader(qint64 sampleCount, quint32 sampleRate);

// Largest sample count whose WAV sizes still fit the header's 32-bit fields.
constexpr qint64 kMaxWavSamples = (0xFFFFFFFFll - 36) / 2;

} // namespace lsn
