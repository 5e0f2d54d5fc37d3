/*
 * Records from the default input device and hands finished voice packets to the handler given to
 * open(). Qt signals new data, readAvailable() turns it into voice samples, converting if the
 * device runs in another format, and the packetizer cuts them into packets. The handler may close
 * the capture from inside its own call, so closing_ and inSignal_ decide when delivery stops and
 * how the source is deleted.
 */
#include "media/audio/QtAudioCapture.h"

#include "core/audio/AudioMessages.h"
#include "media/audio/AudioFormats.h"

#include <QAudioSource>
#include <QMediaDevices>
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
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return fail(audioerror::kNoDevice);
    const std::optional<QAudioFormat> format = deviceFormatFor(device);
    if (!format)
        return fail(audioerror::kFormatRefused);

    source_ = new QAudioSource(device, *format, this);
    input_ = source_->start();
    if (input_ == nullptr || source_->error() != QAudio::NoError ||
        source_->state() == QAudio::StoppedState) {
        releaseSource();
        return fail(audioerror::kDeviceBusy);
    }
    // Stays empty when the device takes the voice's own shape; readAvailable() then uses the bytes
    // as they are.
    converter_.reset();
    const PcmShape shape = pcmShapeOf(*format);
    if (!(shape == kVoicePcm))
        converter_.emplace(shape, kVoicePcm);
    packetizer_.reset();
    oddByte_.clear();
    onPacket_ = std::move(onPacket);
    closing_ = false;
    // Connected only after the device has started, so a failure to open is reported once, by the
    // return value.
    connect(input_, &QIODevice::readyRead, this, &QtAudioCapture::readAvailable);
    connect(source_, &QAudioSource::stateChanged, this, &QtAudioCapture::stateChanged);
    return audioerror::kOk;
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
        // A read of 5 bytes yields two samples and keeps one byte; a following read of 3 bytes
        // then makes 4, again two whole samples.
        if (bytes.size() % 2 != 0)
            oddByte_ = bytes.right(1);
    }
    std::vector<qint16> samples(static_cast<size_t>(bytes.size()) / sizeof(qint16));
    if (samples.empty())
        return;
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(qint16));

    inSignal_ = true;
    // A copy, because the handler may call close(), which clears onPacket_ while the call is still
    // running.
    const PacketHandler handler = onPacket_;
    for (const QByteArray& packet : packetizer_.push(samples)) {
        // Packets left over after the handler has closed the capture are not delivered.
        if (closing_)
            break;
        if (handler)
            handler(packet);
    }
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
