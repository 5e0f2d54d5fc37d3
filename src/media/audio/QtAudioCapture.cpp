#include "media/audio/QtAudioCapture.h"

#include "core/audio/AudioMessages.h"
#include "media/audio/AudioFormats.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace lsn {

QtAudioCapture::QtAudioCapture(Prompter& prompter, QObject* parent)
    : QObject(parent), prompter_(prompter)
{}

QtAudioCapture::~QtAudioCapture()
{
    close();
}

int QtAudioCapture::open(PacketHandler onPacket)
{
    close();
    const QAudioDevice device = inputDevice(deviceId_);
    if (device.isNull())
        return fail(audioerror::kNoDevice);
    const std::optional<QAudioFormat> format = deviceFormatFor(device);
    if (!format)
        return fail(audioerror::kFormatRefused);

    source_ = new QAudioSource(device, *format, this);
    source_->setBufferSize(format->bytesForDuration(kBufferMs * 1000));
    {
        // The sound server's library lets a latency preference of the
        // session replace the buffer a stream asks for. Playback may take
        // it; capture may not: every stroke drawn between the end of a
        // second and its arrival is stamped with the second before, so the
        // buffer asked for stands.
        const QByteArray preference = qgetenv("PULSE_LATENCY_MSEC");
        if (!preference.isNull())
            qunsetenv("PULSE_LATENCY_MSEC");
        input_ = source_->start();
        if (!preference.isNull())
            qputenv("PULSE_LATENCY_MSEC", preference);
    }
    if (input_ == nullptr || source_->error() != QAudio::NoError ||
        source_->state() == QAudio::StoppedState) {
        releaseSource();
        return fail(audioerror::kDeviceBusy);
    }
    converter_.reset();
    const PcmShape shape = pcmShapeOf(*format);
    if (!(shape == kVoicePcm))
        converter_.emplace(shape, kVoicePcm);
    packetizer_.reset();
    oddByte_.clear();
    samplesRead_ = 0;
    packetsDelivered_ = 0;
    captureStartUs_.reset();
    deliveredAgeMs_.reset();
    clock_.start();
    onPacket_ = std::move(onPacket);
    closing_ = false;
    connect(input_, &QIODevice::readyRead, this, &QtAudioCapture::readAvailable);
    connect(source_, &QAudioSource::stateChanged, this, &QtAudioCapture::stateChanged);
    return audioerror::kOk;
}

QAudioDevice QtAudioCapture::inputDevice(const QByteArray& id)
{
    if (!id.isEmpty())
        for (const QAudioDevice& device : QMediaDevices::audioInputs())
            if (device.id() == id)
                return device;
    return QMediaDevices::defaultAudioInput();
}

void QtAudioCapture::close()
{
    // Set before the device stops: whatever it still hands back is dropped,
    // together with the second being recorded.
    closing_ = true;
    releaseSource();
    packetizer_.reset();
    onPacket_ = nullptr;
}

int QtAudioCapture::fail(int error)
{
    prompter_.showMessage(captureOpenFailedText(error), MessageIcon::Warning);
    return error;
}

void QtAudioCapture::readAvailable()
{
    if (closing_ || input_ == nullptr)
        return;
    QByteArray bytes = input_->readAll();
    if (converter_) {
        bytes = converter_->convert(bytes.constData(), bytes.size());
    } else {
        // A read may end inside a sample; its first byte waits for the next.
        bytes.prepend(std::exchange(oddByte_, QByteArray()));
        if (bytes.size() % 2 != 0)
            oddByte_ = bytes.right(1);
    }
    std::vector<qint16> samples(static_cast<size_t>(bytes.size()) / sizeof(qint16));
    if (samples.empty())
        return;
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));

    // The last sample read was captured now at the latest.
    const qint64 nowUs = clock_.nsecsElapsed() / 1000;
    samplesRead_ += static_cast<qint64>(samples.size());
    const qint64 startUs = nowUs - samplesRead_ * 1'000'000 / AudioPacket::kSampleRate;
    captureStartUs_ = captureStartUs_ ? std::min(*captureStartUs_, startUs) : startUs;

    inSignal_ = true;
    const PacketHandler handler = onPacket_;
    for (const QByteArray& packet : packetizer_.push(samples)) {
        if (closing_)
            break;
        ++packetsDelivered_;
        const qint64 endUs = *captureStartUs_ + packetsDelivered_ * 1'000'000;
        deliveredAgeMs_ = static_cast<quint32>(std::max<qint64>(0, (nowUs - endUs) / 1000));
        if (handler)
            handler(packet);
    }
    deliveredAgeMs_.reset();
    inSignal_ = false;
}

void QtAudioCapture::stateChanged(QAudio::State state)
{
    // A stop without an error is not a lost device and is ignored.
    if (closing_ || source_ == nullptr || state != QAudio::StoppedState ||
        source_->error() == QAudio::NoError)
        return;
    // The device went away while recording (server stopped, device pulled).
    inSignal_ = true;
    close();
    inSignal_ = false;
    prompter_.showMessage(kCaptureBufferErrorText, MessageIcon::Information);
}

void QtAudioCapture::releaseSource()
{
    if (source_ == nullptr)
        return;
    QAudioSource* source = source_;
    // Both pointers are cleared and the signals cut before stop(), so the state change it causes
    // cannot re-enter this object and isOpen() is already false.
    source_ = nullptr;
    source->disconnect(this);
    if (QIODevice* input = std::exchange(input_, nullptr))
        input->disconnect(this);
    source->stop();
    // Inside one of its own signals the source must outlive the call.
    if (inSignal_)
        source->deleteLater();
    else
        delete source;
}

} // namespace lsn
