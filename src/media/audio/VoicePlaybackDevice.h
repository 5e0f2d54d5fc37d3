#pragma once

#include "core/audio/GsmCodec.h"
#include "core/audio/PcmConverter.h"
#include "media/audio/VoiceStretcher.h"

#include <QIODevice>
#include <optional>

namespace lsn {

// A read-only, sequential device that gives a sound sink the PCM of a GSM
// voice, decoding a little at a time as the sink asks for it: queueing an
// hour-long page costs no more than queueing a second. The voice is
// time-stretched to the speed asked for before it is converted.
class VoicePlaybackDevice : public QIODevice
{
public:
    // `output` is the shape the sink was opened with.
    VoicePlaybackDevice(QByteArray voice, PcmShape output, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    // From the next samples decoded on; the ones ready play at the old pace.
    void setSpeed(double speed) { stretcher_.setTempo(speed); }
    // The voice's microseconds behind `playedUsecs` of what was read.
    qint64 voiceUsecsAt(qint64 playedUsecs) const;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void decodeMore(qint64 wanted);

    QByteArray voice_;
    qint64 nextBlock_ = 0;
    QByteArray ready_; // decoded bytes in the output shape not yet read
    GsmDecoder decoder_;
    VoiceStretcher stretcher_;
    std::optional<PcmConverter> converter_;
    double outputBytesPerBlock_ = 0;
};

} // namespace lsn
