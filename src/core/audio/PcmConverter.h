#pragma once

#include <QByteArray>
#include <vector>

namespace lsn {

enum class PcmSample { UInt8, Int16, Int32, Float };

// Interleaved PCM as a device delivers or takes it.
struct PcmShape
{
    int sampleRate = 8000; // frames per second
    int channels = 1;
    PcmSample sample = PcmSample::Int16;

    int bytesPerFrame() const;
    bool isValid() const { return sampleRate > 0 && channels > 0; }
    friend bool operator==(const PcmShape&, const PcmShape&) = default;
};

// The voice's own shape: 8 kHz mono 16-bit.
inline constexpr PcmShape kVoicePcm{8000, 1, PcmSample::Int16};

// Converts a continuous stream of PCM between two shapes: channels are mixed
// down to one and copied out to as many as wanted, the rate is changed by
// linear interpolation (after a box filter when it goes down, so that
// 48 kHz sound does not fold into the voice band). For devices that will not
// take the voice's shape directly; quality is that of a telephone line.
class PcmConverter
{
public:
    PcmConverter(PcmShape from, PcmShape to);

    // Converts the next piece of the stream. A trailing part of a frame is
    // kept for the next call.
    QByteArray convert(const char* bytes, qint64 size);

    const PcmShape& from() const { return from_; }
    const PcmShape& to() const { return to_; }

private:
    void decodeMono(const char* bytes, qint64 frames, std::vector<double>& mono) const;
    void lowPass(std::vector<double>& mono);
    void resample(const std::vector<double>& in, std::vector<double>& out);
    QByteArray encode(const std::vector<double>& mono) const;

    PcmShape from_;
    PcmShape to_;
    QByteArray partialFrame_;
    double step_;                // input frames per output frame
    std::vector<double> window_; // recent input for the box filter
    size_t windowNext_ = 0;
    double windowSum_ = 0.0;
    double previous_ = 0.0; // last input sample of the previous piece
    double readPos_ = 0.0;  // next output position in input frames, from the piece's start
};

} // namespace lsn
