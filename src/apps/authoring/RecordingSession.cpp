#include "apps/authoring/RecordingSession.h"

#include <QCoreApplication>
#include <algorithm>

namespace lsn::authoring {

QString RecordingSession::readyStatusText()
{
    return QCoreApplication::translate("RecordingSession", "状态：准备");
}

RecordingSession::RecordingSession(TickSource& ticks, AudioCapture* capture, QObject* parent)
    : QObject(parent), canvas_(ticks, capture, this), status_(readyStatusText())
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &RecordingSession::tick);
}

RecordingSession::~RecordingSession()
{
    timer_.stop();
}

void RecordingSession::start()
{
    if (isRecording())
        return;
    canvas_.startRecording();
    timer_.start();
    emit recordingChanged(true);
}

void RecordingSession::stop()
{
    if (!isRecording())
        return;
    canvas_.stopRecording();
    timer_.stop();
    // The blink may have halted on its lit half; this leaves it dark.
    setIndicator(false);
    emit recordingChanged(false);
}

void RecordingSession::setTotalTimeMs(qint64 ms)
{
    totalMs_ = std::max<qint64>(ms, 0);
    emit totalTimeMoved(totalMs_);
}

void RecordingSession::tick()
{
    if (!isRecording())
        return;
    canvas_.recordingTimerTick();
    setIndicator(!indicator_);
    statusText(recordingStatusText());
    // A fixed second per tick, so 59000 becomes 60000 even when the timer fires late.
    totalMs_ += 1000;
    emit totalTimeMoved(totalMs_);
    if (afterSecond)
        afterSecond();
}

void RecordingSession::setIndicator(bool on)
{
    if (indicator_ == on)
        return;
    indicator_ = on;
    emit indicatorChanged(on);
}

void RecordingSession::cursorAt(QPoint point)
{
    emit cursorMoved(point);
}

void RecordingSession::statusText(const QString& text)
{
    status_ = text;
    emit statusChanged(text);
}

void RecordingSession::pageTimeChanged(qint64 ms)
{
    emit pageTimeMoved(ms);
}

void RecordingSession::showMessage(const QString& text)
{
    emit messageShown(text);
}

} // namespace lsn::authoring
