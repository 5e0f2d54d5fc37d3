#pragma once

#include <QByteArray>

namespace lsn::samples {

// `seconds` of a speech-like signal (voiced syllables with pauses and noise)
// as GSM 6.10 voice in the 65-byte block layout (1625 bytes per second):
// compresses about as badly as real recorded speech.
QByteArray speechLikeVoice(int seconds, quint32 seed);

} // namespace lsn::samples
