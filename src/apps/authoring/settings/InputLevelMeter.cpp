#include "apps/authoring/settings/InputLevelMeter.h"

#include "media/audio/QtAudioCapture.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace lsn::authoring {

InputLevelMeter::InputLevelMeter(QWidget* parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("pbVoiceLevel"));
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

InputLevelMeter::~InputLevelMeter()
{
    stopListening();
}

void InputLevelMeter::listenTo(const QByteArray& deviceId)
{
    stopListening();
    const QAudioDevice device = QtAudioCapture::inputDevice(deviceId);
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    if (format.sampleFormat() != QAudioFormat::Int16)
        return; // the meter reads 16-bit sound only
    source_ = new QAudioSource(device, format, this);
    source_->setBufferSize(format.bytesForDuration(50'000));
    input_ = source_->start();
    if (input_ == nullptr) {
        stopListening();
        return;
    }
    connect(input_, &QIODevice::readyRead, this, &InputLevelMeter::readAvailable);
}

void InputLevelMeter::stopListening()
{
    if (source_ == nullptr)
        return;
    if (input_)
        input_->disconnect(this);
    input_ = nullptr;
    source_->stop();
    delete source_;
    source_ = nullptr;
    setValue(0);
}

int InputLevelMeter::levelOf(const QByteArray& pcm16)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm16.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm16.constData() + i))));
    return std::min(100, peak * 100 / 32767);
}

void InputLevelMeter::readAvailable()
{
    if (input_ == nullptr)
        return;
    setValue(levelOf(input_->readAll()));
}

} // namespace lsn::authoring
