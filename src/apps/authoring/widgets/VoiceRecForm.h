#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QPushButton;

namespace lsn {
class AudioCapture;
}

namespace lsn::authoring {

// "插入我的录音": records a short clip from the microphone through the
// voice capture, in whole seconds, and keeps it as a WAV file that becomes
// a media object of the page.
class TVoiceRecForm : public QDialog
{
    Q_OBJECT

public:
    // `capture` must outlive the window; the clip is written into `folder`.
    TVoiceRecForm(AudioCapture& capture, QString folder, QWidget* parent = nullptr);
    ~TVoiceRecForm() override;

    bool isRecording() const { return recording_; }
    int seconds() const;
    QPushButton* recordButton() const { return record_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* insertButton() const { return insert_; }

    void startRecording();
    void stopRecording();
    // Writes the clip and accepts the window; false when there is nothing
    // recorded or the file cannot be written.
    bool finish();
    // The WAV file written by finish().
    QString clipPath() const { return clipPath_; }

    // Writes GSM voice (whole one-second packets) as a 16-bit PCM WAV file.
    static bool writeClip(const QByteArray& voice, const QString& path);

private:
    void packetArrived(const QByteArray& packet);
    void showState();

    AudioCapture& capture_;
    QString folder_;
    QByteArray voice_;
    QString clipPath_;
    bool recording_ = false;
    QLabel* time_;
    QPushButton* record_;
    QPushButton* stop_;
    QPushButton* insert_;
};

} // namespace lsn::authoring
