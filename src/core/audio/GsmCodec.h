#pragma once

#include "core/audio/VoiceFormat.h"

#include <QByteArray>
#include <span>
#include <vector>

struct gsm_state;

// GSM 6.10 in the 65-byte block layout (AudioPacket::kBlockBytes per
// AudioPacket::kSamplesPerBlock samples of 8 kHz mono 16-bit PCM).
//
// Encoder and decoder carry the codec's state from one block to the next, so
// a continuous stretch of sound is coded with one object; a fresh object only
// costs a short settling at its first block. Neither is safe to share
// between threads.
namespace lsn {

class GsmEncoder
{
public:
    GsmEncoder();
    ~GsmEncoder();
    GsmEncoder(const GsmEncoder&) = delete;
    GsmEncoder& operator=(const GsmEncoder&) = delete;

    // False only when the codec could not be set up (out of memory); every
    // encode then yields nothing.
    bool isValid() const { return state_ != nullptr; }

    // Encodes AudioPacket::kSamplesPerBlock samples into one 65-byte block.
    void encodeBlock(const qint16* samples, char* block);

    // Encodes every whole block of `samples`; a trailing part of a block is
    // ignored (callers keep it for the next call).
    QByteArray encode(std::span<const qint16> samples);

private:
    gsm_state* state_;
};

class GsmDecoder
{
public:
    GsmDecoder();
    ~GsmDecoder();
    GsmDecoder(const GsmDecoder&) = delete;
    GsmDecoder& operator=(const GsmDecoder&) = delete;

    bool isValid() const { return state_ != nullptr; }

    // Decodes one 65-byte block into AudioPacket::kSamplesPerBlock samples.
    // False (and silence written) when the block cannot be decoded.
    bool decodeBlock(const char* block, qint16* samples);

    // Decodes every whole block of `voice` and appends the samples to `pcm`;
    // a trailing part of a block is ignored. Returns the number of blocks.
    qint64 decode(const char* voice, qint64 size, std::vector<qint16>& pcm);

private:
    gsm_state* state_;
};

} // namespace lsn
