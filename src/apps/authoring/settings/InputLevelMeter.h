#pragma once

#include <QByteArray>
#include <QProgressBar>

class QAudioSource;
class QIODevice;

namespace lsn::authoring {

// How loud a microphone is now, 0 to 100, for the teacher choosing the
// input device: the device is listened to while the meter shows, nothing is
// kept.
class InputLevelMeter : public QProgressBar
{
public:
    explicit InputLevelMeter(QWidget* parent = nullptr);
    ~InputLevelMeter() override;

    // Listens to the device with that id (empty: the system's default input).
    void listenTo(const QByteArray& deviceId);
    void stopListening();

    // The level of 16-bit samples: their peak against full scale, in percent.
    static int levelOf(const QByteArray& pcm16);

private:
    void readAvailable();

    QAudioSource* source_ = nullptr; // child of this
    QIODevice* input_ = nullptr;     // owned by source_
};

} // namespace lsn::authoring
