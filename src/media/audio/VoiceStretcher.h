#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace lsn {

// Changes the pace of the decoded voice (8 kHz mono) without changing its
// pitch, and remembers which voice frame each played frame came from, so an
// output can tell how much of the voice the listener heard.
//
// At tempo 1 the samples pass through untouched; the time-stretching library
// is only set up the first time another tempo is asked for, and stays from
// then on (its buffering would otherwise cut the sound when coming back).
// The tempo may change between calls while the voice plays: the map from
// played frames to voice frames is kept piece by piece.
class VoiceStretcher
{
public:
    static constexpr double kMinTempo = 0.5;
    static constexpr double kMaxTempo = 2.0;

    VoiceStretcher();
    ~VoiceStretcher();
    VoiceStretcher(const VoiceStretcher&) = delete;
    VoiceStretcher& operator=(const VoiceStretcher&) = delete;

    // Voice seconds per played second, clamped to [kMinTempo, kMaxTempo].
    void setTempo(double tempo);
    double tempo() const { return tempo_; }

    // Queues voice samples; what comes out of them is collected by take().
    void put(const qint16* samples, size_t count);
    // The voice has no more samples: what is still held is pushed out.
    void finish();
    // Appends every played sample ready so far to `out`.
    void take(std::vector<qint16>& out);

    qint64 framesIn() const { return framesIn_; }
    qint64 framesOut() const { return framesOut_; }

    // The voice frame the played frame `outputFrame` came from (fractional,
    // interpolated), between 0 and framesIn(). Played frames not given out
    // yet map to the last voice frame given.
    double voiceFrameAt(double outputFrame) const;

private:
    struct Mark
    {
        qint64 out;
        double voice;
    };
    void mark(double voice);

    std::unique_ptr<soundtouch::SoundTouch> stretch_; // null while passing through
    double tempo_ = 1.0;
    qint64 framesIn_ = 0;
    qint64 framesOut_ = 0;
    bool finished_ = false;
    std::vector<Mark> marks_;    // rising in both; the first is (0, 0)
    std::vector<qint16> passed_; // passed through at tempo 1, not taken yet
};

} // namespace lsn
