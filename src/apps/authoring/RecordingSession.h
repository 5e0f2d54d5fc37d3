#pragma once

#include "core/record/DrawCanvas.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace lsn {
class AudioCapture;
class TickSource;
} // namespace lsn

namespace lsn::authoring {

// The recording of the page being edited: the canvas, the voice capture it
// opens, and the once-a-second recording timer that moves the page time,
// the course's total time and the blinking indicator. No widgets: the
// window shows what the signals say, tests call tick() themselves.
class RecordingSession : public QObject, private CanvasObserver
{
    Q_OBJECT

public:
    static QString readyStatusText(); // "状态：准备"

    // `ticks` and `capture` (may be null: no voice) must outlive the session.
    RecordingSession(TickSource& ticks, AudioCapture* capture, QObject* parent = nullptr);
    ~RecordingSession() override;

    DrawCanvas& canvas() { return canvas_; }
    const DrawCanvas& canvas() const { return canvas_; }

    bool isRecording() const { return !canvas_.isStopped(); }
    void start();
    void stop();

    // One second of the recording timer (the timer calls it while
    // recording): time moves on and afterSecond runs.
    void tick();

    QString status() const { return status_; }
    bool indicatorOn() const { return indicator_; }
    qint64 totalTimeMs() const { return totalMs_; }
    // The course's total time as a lesson opened or begun gives it.
    void setTotalTimeMs(qint64 ms);
    qint64 pageTimeMs() const { return canvas_.pageTimeMs(); }

    // Called after each second of the timer, once the second's records and
    // voice are on the page: the place to keep them safe while recording.
    std::function<void()> afterSecond;

signals:
    void statusChanged(const QString& text);
    void recordingChanged(bool recording);
    void indicatorChanged(bool on);
    void pageTimeMoved(qint64 ms);
    void totalTimeMoved(qint64 ms);
    void cursorMoved(QPoint point);
    void messageShown(const QString& text);
    // The area copy chose this frame of the page (page pixels).
    void areaChosenForCopy(const QRect& frame);

private:
    // What the canvas reports.
    void cursorAt(QPoint point) override;
    void statusText(const QString& text) override;
    void pageTimeChanged(qint64 ms) override;
    void showMessage(const QString& text) override;
    void areaCopied(const QRect& frame) override { emit areaChosenForCopy(frame); }

    void setIndicator(bool on);

    DrawCanvas canvas_;
    QTimer timer_;
    QString status_;
    bool indicator_ = false;
    qint64 totalMs_ = 0;
};

} // namespace lsn::authoring
