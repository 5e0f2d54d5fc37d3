/*
 * Passes voice samples straight through, or through SoundTouch once another tempo has been set,
 * and keeps a map from played frames to voice frames. put() counts what goes in, take() collects
 * what is ready and adds a mark pairing the output total with an estimated voice position, and
 * voiceFrameAt() interpolates between marks. finish() must follow the last put(), so that the held
 * samples come out and the map can end at the last voice frame.
 */
#include "media/audio/VoiceStretcher.h"

#include "core/audio/VoiceFormat.h"

#include <SoundTouch.h>
#include <algorithm>

namespace lsn {

static_assert(sizeof(soundtouch::SAMPLETYPE) == sizeof(float) ||
                  sizeof(soundtouch::SAMPLETYPE) == sizeof(qint16),
              "the library works on 16-bit or float samples");

namespace {

// Speech settings: shorter sequences than the library's music defaults keep
// syllables from echoing at 8 kHz.
constexpr int kSequenceMs = 40;
constexpr int kSeekWindowMs = 15;
constexpr int kOverlapMs = 8;

} // namespace

VoiceStretcher::VoiceStretcher()
{
    // The starting mark means marks_.back() is valid from the outset and interpolation has a left
    // end.
    marks_.push_back({0, 0.0});
}

// Defined here because unique_ptr needs the complete SoundTouch type to delete it, and the header
// only declares it.
VoiceStretcher::~VoiceStretcher() = default;

void VoiceStretcher::setTempo(double tempo)
{
    tempo_ = std::clamp(tempo, kMinTempo, kMaxTempo);
    // Only while the library is not set up: later a return to 1.0 has to reach it like any other
    // tempo.
    if (!stretch_ && tempo_ == 1.0)
        return;
    if (!stretch_) {
        stretch_ = std::make_unique<soundtouch::SoundTouch>();
        stretch_->setSampleRate(AudioPacket::kSampleRate);
        stretch_->setChannels(1);
        stretch_->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
        stretch_->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
        stretch_->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
    }
    stretch_->setTempo(tempo_);
}

void VoiceStretcher::put(const qint16* samples, size_t count)
{
    if (finished_ || count == 0)
        return;
    framesIn_ += qint64(count);
    if (!stretch_) {
        passed_.insert(passed_.end(), samples, samples + count);
        return;
    }
    if constexpr (sizeof(soundtouch::SAMPLETYPE) == sizeof(qint16)) {
        stretch_->putSamples(reinterpret_cast<const soundtouch::SAMPLETYPE*>(samples),
                             static_cast<uint>(count));
    } else {
        std::vector<soundtouch::SAMPLETYPE> converted(count);
        // A float build works on samples from -1 to 1, so -32768 becomes -1.0 and 16384 becomes
        // 0.5.
        std::transform(samples, samples + count, converted.begin(),
                       [](qint16 s) { return soundtouch::SAMPLETYPE(s) / 32768.0f; });
        stretch_->putSamples(converted.data(), static_cast<uint>(count));
    }
}

void VoiceStretcher::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (stretch_)
        stretch_->flush();
}

void VoiceStretcher::take(std::vector<qint16>& out)
{
    const size_t before = out.size();
    // These were queued before the library was set up, so they are older than anything it holds
    // and must come out first.
    if (!passed_.empty()) {
        out.insert(out.end(), passed_.begin(), passed_.end());
        passed_.clear();
    }
    if (stretch_) {
        soundtouch::SAMPLETYPE buffer[1024];
        for (;;) {
            const uint got = stretch_->receiveSamples(buffer, 1024);
            if (got == 0)
                break;
            for (uint i = 0; i < got; ++i) {
                if constexpr (sizeof(soundtouch::SAMPLETYPE) == sizeof(qint16)) {
                    out.push_back(qint16(buffer[i]));
                } else {
                    const float scaled = float(buffer[i]) * 32768.0f;
                    // A full-scale 1.0 scales to 32768, one more than qint16 can hold.
                    out.push_back(qint16(std::clamp(scaled, -32768.0f, 32767.0f)));
                }
            }
        }
    }
    const qint64 produced = qint64(out.size() - before);
    // Once finished, a call that yields nothing still goes on, so that the last mark moves up to
    // framesIn_.
    if (produced == 0 && !finished_)
        return;
    framesOut_ += produced;
    // What went in and is still held has not come out. Each step of the
    // stretching plays a sequence from near the held frames' start and then
    // drops the input sequence; the overlap it takes is chosen within the
    // seek window, half of it on average. Once finished everything was played.
    double voice = double(framesIn_);
    if (stretch_ && !finished_) {
        const double held = stretch_->numUnprocessedSamples();
        const double skipped = stretch_->getSetting(SETTING_NOMINAL_INPUT_SEQUENCE);
        const double played = stretch_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
        const double seek = kSeekWindowMs * AudioPacket::kSampleRate / 1000.0;
        // With 4000 frames in, 500 held, 512 skipped and 256 played, the estimate is 4000 - 500 -
        // 512 + 256 + 60 = 3304; the 60 is half of the 120 frames in a 15 ms seek window.
        voice = voice - held - skipped + played + seek / 2;
    }
    mark(voice);
}

void VoiceStretcher::mark(double voice)
{
    const Mark& last = marks_.back();
    // The estimate may fall behind the previous mark or below zero; clamping keeps the map from
    // running backwards or past the samples put in.
    voice = std::clamp(voice, last.voice, double(framesIn_));
    // Two marks with the same output frame would make voiceFrameAt() divide by zero, so the
    // existing one is updated instead.
    if (framesOut_ == last.out) {
        marks_.back().voice = voice;
        return;
    }
    marks_.push_back({framesOut_, voice});
}

double VoiceStretcher::voiceFrameAt(double outputFrame) const
{
    if (outputFrame <= 0)
        return 0.0;
    if (outputFrame >= double(marks_.back().out))
        return marks_.back().voice;
    // The two returns above leave a frame strictly between the first and last marks, so `after` is
    // neither begin() nor end(). Between marks (0, 0) and (1000, 2000), frame 250 has a share of
    // 0.25 and maps to voice frame 500.
    const auto after =
        std::upper_bound(marks_.begin(), marks_.end(), outputFrame,
                         [](double frame, const Mark& m) { return frame < double(m.out); });
    const Mark& b = *after;
    const Mark& a = *(after - 1);
    const double share = (outputFrame - double(a.out)) / double(b.out - a.out);
    return a.voice + share * (b.voice - a.voice);
}

} // namespace lsn
