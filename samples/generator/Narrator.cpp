/*
 * Places sentences in one page-long sample buffer at the position of the script's clock, so voice
 * and drawing share one timeline. finish() comes last, because it pads both to the same length
 * before encoding.
 */
#include "Narrator.h"

#include "core/audio/GsmCodec.h"

#include <algorithm>

namespace lsn::samples {

namespace {

constexpr qint64 kSamplesPerMs = AudioPacket::kSampleRate / 1000;

} // namespace

void Narrator::say(const QString& sentence)
{
    if (!ok())
        return;
    if (spoken_)
        script_.wait(std::max<qint64>(0, voiceEndMs_ + kBreathMs - script_.nowMs()));
    auto speech = speech_.speak(sentence);
    if (!speech) {
        error_ = speech_.errorString();
        return;
    }
    // At 8 samples per millisecond, a clock at 2500 ms puts the sentence at sample 20000.
    const auto start = static_cast<size_t>(script_.nowMs() * kSamplesPerMs);
    if (pcm_.size() < start + speech->size())
        pcm_.resize(start + speech->size());
    std::copy(speech->begin(), speech->end(), pcm_.begin() + static_cast<qsizetype>(start));
    voiceEndMs_ = static_cast<qint64>(start + speech->size()) / kSamplesPerMs;
    spoken_ = true;
}

void Narrator::waitForVoice(qint64 leadMs)
{
    script_.wait(std::max<qint64>(0, voiceEndMs_ - leadMs - script_.nowMs()));
}

QByteArray Narrator::finish()
{
    // A record at 12.000 s belongs to second 12, so the drawing needs the
    // second it ends in; the voice needs its last partial second too.
    const qint64 drawingSeconds = script_.nowMs() / 1000 + 1;
    // Rounds up after adding the tail: a voice ending at 11500 ms gives 13099 / 1000, so 13
    // seconds.
    const qint64 voiceSeconds = (voiceEndMs_ + kTailMs + 999) / 1000;
    const qint64 seconds = std::max(drawingSeconds, voiceSeconds);
    script_.wait(seconds * 1000 - script_.nowMs());
    // Fills the rest with silence; the voice is never cut, as the seconds already cover it.
    pcm_.resize(static_cast<size_t>(seconds) * AudioPacket::kSamples);
    GsmEncoder encoder;
    return encoder.encode(pcm_);
}

} // namespace lsn::samples
