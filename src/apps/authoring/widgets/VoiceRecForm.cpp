#include "apps/authoring/widgets/VoiceRecForm.h"

#include "apps/authoring/widgets/MediaWindow.h"
#include "core/audio/AudioCapture.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "core/audio/WavFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtEndian>

namespace lsn::authoring {

TVoiceRecForm::TVoiceRecForm(AudioCapture& capture, QString folder, QWidget* parent)
    : QDialog(parent), capture_(capture), folder_(std::move(folder)), time_(new QLabel(this)),
      record_(new QPushButton(QCoreApplication::translate("TVoiceRecForm", "录音"), this)),
      stop_(new QPushButton(QCoreApplication::translate("TVoiceRecForm", "停止"), this)),
      insert_(new QPushButton(QCoreApplication::translate("TVoiceRecForm", "插入"), this))
{
    setObjectName(QStringLiteral("TVoiceRecForm"));
    setWindowTitle(QCoreApplication::translate("TVoiceRecForm", "插入我的录音"));
    auto* cancel = new QPushButton(QCoreApplication::translate("TVoiceRecForm", "取消"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {record_, stop_, insert_, cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    time_->setAlignment(Qt::AlignCenter);
    QFont big = time_->font();
    big.setPixelSize(24);
    time_->setFont(big);
    layout->addWidget(time_);
    layout->addLayout(buttons);
    connect(record_, &QPushButton::clicked, this, &TVoiceRecForm::startRecording);
    connect(stop_, &QPushButton::clicked, this, &TVoiceRecForm::stopRecording);
    connect(insert_, &QPushButton::clicked, this, &TVoiceRecForm::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showState();
}

TVoiceRecForm::~TVoiceRecForm()
{
    if (recording_)
        capture_.close();
}

int TVoiceRecForm::seconds() const
{
    return int(voice_.size() / AudioPacket::kBytes);
}

void TVoiceRecForm::startRecording()
{
    if (recording_)
        return;
    voice_.clear();
    recording_ = capture_.open([this](const QByteArray& packet) { packetArrived(packet); }) == 0;
    showState();
}

void TVoiceRecForm::stopRecording()
{
    if (!recording_)
        return;
    capture_.close();
    recording_ = false;
    showState();
}

void TVoiceRecForm::packetArrived(const QByteArray& packet)
{
    if (packet.size() != AudioPacket::kBytes)
        return;
    voice_.append(packet);
    showState();
}

void TVoiceRecForm::showState()
{
    time_->setText(minutesSeconds(qint64(seconds()) * 1000));
    record_->setEnabled(!recording_);
    stop_->setEnabled(recording_);
    insert_->setEnabled(!recording_ && seconds() > 0);
}

bool TVoiceRecForm::finish()
{
    stopRecording();
    if (voice_.isEmpty())
        return false;
    QDir().mkpath(folder_);
    const QString path = QDir(folder_).filePath(
        QStringLiteral("我的录音_%1.wav")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))));
    if (!writeClip(voice_, path))
        return false;
    clipPath_ = path;
    accept();
    return true;
}

bool TVoiceRecForm::writeClip(const QByteArray& voice, const QString& path)
{
    GsmDecoder decoder;
    if (!decoder.isValid())
        return false;
    std::vector<qint16> pcm;
    decoder.decode(voice.constData(), voice.size(), pcm);
    if (pcm.empty() || qint64(pcm.size()) > kMaxWavSamples)
        return false;
    QByteArray bytes = pcmWavHeader(qint64(pcm.size()), AudioPacket::kSampleRate);
    const qsizetype header = bytes.size();
    bytes.resize(header + qsizetype(pcm.size() * 2));
    for (size_t i = 0; i < pcm.size(); ++i)
        qToLittleEndian<qint16>(pcm[i], bytes.data() + header + qsizetype(i * 2));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace lsn::authoring
