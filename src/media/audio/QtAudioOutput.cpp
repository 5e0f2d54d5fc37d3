/*
 * Plays a voice through a Qt audio sink that pulls its sound from a VoicePlaybackDevice. start()
 * builds the pair for the default output's format, and close() takes it down, also when a start
 * fails or the device disappears. The position comes from the time the sink has processed,
 * translated by the playback device into the voice's own time. A timer stores it in polledUs_
 * while the sink runs.
 */
#include "media/audio/QtAudioOutput.h"

#include "core/audio/AudioMessages.h"
#include "core/audio/VoiceFormat.h"
#include "media/audio/AudioFormats.h"
#include "media/audio/VoicePlaybackDevice.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace lsn {

namespace {
constexpr int kPollMs = 2;
} // namespace

QtAudioOutput::QtAudioOutput(Prompter& prompter, QObject* parent)
    : QObject(parent), prompter_(prompter)
{
    poll_.setInterval(kPollMs);
    poll_.setTimerType(Qt::PreciseTimer);
    // Converts the byte position back to microseconds, so the stored value is clamped to the voice
    // just as position() is.
    connect(&poll_, &QTimer::timeout, this,
            [this] { polledUs_ = position() * 1'000'000 / AudioPacket::kBytes; });
}

QtAudioOutput::~QtAudioOutput()
{
    close();
}

int QtAudioOutput::start(const QByteArray& voice)
{
    close();
    // A partial block at the end is dropped; with no whole block there is nothing to play, which
    // counts as success.
    const qint64 length = voice.size() / AudioPacket::kBlockBytes * AudioPacket::kBlockBytes;
    if (length == 0)
        return audioerror::kOk;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return fail(audioerror::kNoDevice);
    const std::optional<QAudioFormat> format = deviceFormatFor(device);
    if (!format)
        return fail(audioerror::kFormatRefused);

    device_ = new VoicePlaybackDevice(voice.left(length), pcmShapeOf(*format), this);
    device_->setSpeed(speed_);
    // Must be open for reading before the sink starts, since the sink reads from it.
    device_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, *format, this);
    if (volume_ < 1.0)
        sink_->setVolume(volume_);
    sink_->start(device_);
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
        close();
        return fail(audioerror::kDeviceBusy);
    }
    length_ = length;
    // Connected after the check above, so a failed start shows one message, not a second one from
    // stateChanged().
    connect(sink_, &QAudioSink::stateChanged, this, &QtAudioOutput::stateChanged);
    poll_.start();
    return audioerror::kOk;
}

qint64 QtAudioOutput::position() const
{
    if (sink_ == nullptr)
        return 0;
    // The sink counts played time. At a speed other than 1 that differs from the voice's time, so
    // the device translates it before it becomes an offset in encoded bytes.
    const qint64 heardUs = device_->voiceUsecsAt(sink_->processedUSecs());
    const qint64 played = heardUs * AudioPacket::kBytes / 1'000'000;
    return std::clamp<qint64>(played, 0, length_);
}

void QtAudioOutput::close()
{
    poll_.stop();
    polledUs_ = 0;
    length_ = 0;
    // Taken out of the members first, so position() gives 0 from here on and a repeated close()
    // finds nothing to do.
    QAudioSink* sink = std::exchange(sink_, nullptr);
    VoicePlaybackDevice* device = std::exchange(device_, nullptr);
    if (sink != nullptr) {
        sink->disconnect(this);
        // Whatever is still queued is dropped, not played out.
        sink->reset();
        sink->stop();
    }
    // Inside one of the sink's signals both must outlive the call.
    if (inSignal_) {
        if (sink)
            sink->deleteLater();
        if (device)
            device->deleteLater();
    } else {
        // The sink goes first because it reads from the device.
        delete sink;
        delete device;
    }
}

bool QtAudioOutput::setSpeed(double speed)
{
    // Remembered without a running voice too; start() passes it to the next playback device.
    speed_ = std::clamp(speed, VoiceStretcher::kMinTempo, VoiceStretcher::kMaxTempo);
    if (device_ != nullptr)
        device_->setSpeed(speed_);
    return true;
}

void QtAudioOutput::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (sink_ != nullptr)
        sink_->setVolume(volume_);
}

int QtAudioOutput::fail(int error)
{
    prompter_.showMessage(outputOpenFailedText(error), MessageIcon::Warning);
    return error;
}

void QtAudioOutput::stateChanged(QAudio::State state)
{
    if (sink_ == nullptr || state != QAudio::StoppedState)
        return;
    // Running out of data also appears as an underrun, so neither that nor a plain stop is treated
    // as a lost device.
    const QAudio::Error error = sink_->error();
    if (error == QAudio::NoError || error == QAudio::UnderrunError)
        return;
    // The device went away while playing; the position stays where the sound stopped.
    inSignal_ = true;
    close();
    inSignal_ = false;
    prompter_.showMessage(kOutputWriteErrorText, MessageIcon::Information);
}

} // namespace lsn
