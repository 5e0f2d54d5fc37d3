/*
 * Packs and unpacks GSM 6.10 voice through libgsm, two 160-sample frames to a 65-byte block. The
 * whole-buffer methods loop over the single-block ones. Both halves of a block must pass through
 * the same libgsm state in order, because it carries their shared nibble as well as the codec's
 * history. Without a state, encode() returns nothing and decoding gives silence.
 */
#include "core/audio/GsmCodec.h"

#include <algorithm>
#include <array>
#include <gsm.h>

namespace lsn {

namespace {

// libgsm splits each block into a 32-byte and a 33-byte half and keeps the
// odd nibble between them; WAV49 mode is that packing.
constexpr int kFrameSamples = AudioPacket::kSamplesPerBlock / 2;
constexpr int kFirstHalfBytes = 32;
constexpr int kSecondHalfBytes = 33;
static_assert(kFirstHalfBytes + kSecondHalfBytes == AudioPacket::kBlockBytes);

gsm_state* createWav49()
{
    gsm state = gsm_create();
    if (state != nullptr) {
        int one = 1;
        gsm_option(state, GSM_OPT_WAV49, &one);
    }
    return state;
}

gsm_byte* asBytes(char* p)
{
    return reinterpret_cast<gsm_byte*>(p);
}

} // namespace

GsmEncoder::GsmEncoder() : state_(createWav49()) {}

GsmEncoder::~GsmEncoder()
{
    if (state_ != nullptr)
        gsm_destroy(state_);
}

void GsmEncoder::encodeBlock(const qint16* samples, char* block)
{
    // The caller's block keeps its old bytes in this case.
    if (state_ == nullptr)
        return;
    // libgsm takes its input by non-const pointer, so it gets a copy.
    std::array<gsm_signal, AudioPacket::kSamplesPerBlock> frame{};
    std::copy_n(samples, frame.size(), frame.begin());
    gsm_encode(state_, frame.data(), asBytes(block));
    gsm_encode(state_, frame.data() + kFrameSamples, asBytes(block + kFirstHalfBytes));
}

QByteArray GsmEncoder::encode(std::span<const qint16> samples)
{
    // For example, 8000 samples make 25 blocks or 1625 bytes, while 500 samples make one block and
    // leave out the last 180.
    const size_t blocks = samples.size() / AudioPacket::kSamplesPerBlock;
    if (state_ == nullptr || blocks == 0)
        return {};
    QByteArray voice(static_cast<qsizetype>(blocks) * AudioPacket::kBlockBytes, '\0');
    for (size_t b = 0; b < blocks; ++b)
        encodeBlock(samples.data() + b * AudioPacket::kSamplesPerBlock,
                    voice.data() + b * AudioPacket::kBlockBytes);
    return voice;
}

GsmDecoder::GsmDecoder() : state_(createWav49()) {}

GsmDecoder::~GsmDecoder()
{
    if (state_ != nullptr)
        gsm_destroy(state_);
}

bool GsmDecoder::decodeBlock(const char* block, qint16* samples)
{
    std::array<gsm_byte, AudioPacket::kBlockBytes> copy{};
    std::copy_n(block, copy.size(), reinterpret_cast<char*>(copy.data()));
    std::array<gsm_signal, AudioPacket::kSamplesPerBlock> frame{};
    // A frame is 260 bits, so the first ends halfway through the 33rd byte. Decoding therefore
    // reads 33 bytes first and 32 second, the reverse of the 32 and 33 that encoding writes.
    const bool ok =
        state_ != nullptr && gsm_decode(state_, copy.data(), frame.data()) == 0 &&
        gsm_decode(state_, copy.data() + kSecondHalfBytes, frame.data() + kFrameSamples) == 0;
    if (!ok)
        frame.fill(0);
    std::copy(frame.begin(), frame.end(), samples);
    return ok;
}

qint64 GsmDecoder::decode(const char* voice, qint64 size, std::vector<qint16>& pcm)
{
    const qint64 blocks = size / AudioPacket::kBlockBytes;
    if (blocks <= 0)
        return 0;
    const size_t start = pcm.size();
    pcm.resize(start + static_cast<size_t>(blocks) * AudioPacket::kSamplesPerBlock);
    // A block that fails to decode still fills its 320 samples with silence and is counted, so the
    // voice after it keeps its place in time.
    for (qint64 b = 0; b < blocks; ++b)
        decodeBlock(voice + b * AudioPacket::kBlockBytes,
                    pcm.data() + start + static_cast<size_t>(b) * AudioPacket::kSamplesPerBlock);
    return blocks;
}

} // namespace lsn
