#include "apps/authoring/dubbing/DubbingSession.h"

#include "core/audio/AudioCapture.h"
#include "core/audio/AudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibListV3.h"
#include "ui/DisplayTexts.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace lsn::authoring {

// The thread's bridge, which also notices the drawing's end as soon as its
// last record is drawn: the thread itself tells only a second later, and a
// re-dub's voice is to end with the drawing.
class DubbingSession::Bridge : public PlaybackBridge
{
public:
    explicit Bridge(DubbingSession& session) : session_(session) {}

    // Playback thread: the interpreter is the thread's while it applies.
    void recordDrawn() override
    {
        PlaybackBridge::recordDrawn();
        if (!session_.thread_ || !session_.thread_->interpreter().atEnd())
            return;
        const quint64 run = session_.run_;
        QMetaObject::invokeMethod(
            &session_, [session = &session_, run] { session->endOfDrawing(run); },
            Qt::QueuedConnection);
    }

private:
    DubbingSession& session_;
};

QString DubbingSession::statusText(State state)
{
    switch (state) {
    case State::Ready:
        return QCoreApplication::translate("DubbingSession", "    准备就绪");
    case State::Playing:
        return QCoreApplication::translate("DubbingSession", "    正在播放...");
    case State::Paused:
        return QCoreApplication::translate("DubbingSession", "    已暂停");
    case State::Dubbing:
        return QCoreApplication::translate("DubbingSession", "    正在配音...");
    case State::Stopped:
        return QCoreApplication::translate("DubbingSession", "    已停止");
    }
    return {};
}

QString DubbingSession::playText()
{
    return QCoreApplication::translate("DubbingSession", "播放");
}

QString DubbingSession::pauseText()
{
    return QCoreApplication::translate("DubbingSession", "暂停");
}

DubbingSession::DubbingSession(std::shared_ptr<TStreamZLibListV3> page, int totalSeconds,
                               AudioOutput& output, AudioCapture* capture,
                               std::unique_ptr<PlaybackClock> clock, QObject* parent)
    : QObject(parent), page_(std::move(page)), total_(std::max(totalSeconds, 0)), output_(output),
      capture_(capture), ownBridge_(std::make_unique<Bridge>(*this)), bridge_(*ownBridge_)
{
    // The editor's page has its streams; one made elsewhere may lack some.
    for (PageStreamPtr* slot :
         {&page_->LogoStream, &page_->EventStream, &page_->AudioStream, &page_->BackgroundStream,
          &page_->MediaTable, &page_->FlashStream, &page_->FileTable})
        if (!*slot)
            *slot = std::make_shared<MemoryStream>();
    backup_ = page_->AudioStream->bytes();
    bridge_.abandoned = [this] { return !thread_ || !thread_->isRunning(); };
    thread_ = std::make_unique<TDrawThread>(surface_, output_, bridge_, std::move(clock),
                                            [](int) { return PlaybackProfile::dubbing(); });
    clock_.setInterval(kClockIntervalMs);
    connect(&clock_, &QTimer::timeout, this, &DubbingSession::clockTick);
    connect(&bridge_, &PlaybackBridge::recordDrawnReported, this, &DubbingSession::pageChanged);
    connect(&bridge_, &PlaybackBridge::drawingAtReported, this, &DubbingSession::drawingAt);
    // The thread's own word on the end, a second after the last record: it
    // also covers a replay whose catch-up drew every record at once.
    connect(&bridge_, &PlaybackBridge::pageEndedReported, this, [this] {
        if (!thread_->isRunning())
            endOfDrawing(run_);
    });
    const PageSurface::Guard guard = surface_.lock();
    surface_.reset(QSize(std::max(page_->Entry.width(), 1), std::max(page_->Entry.height(), 1)),
                   Qt::white);
}

DubbingSession::~DubbingSession()
{
    shutDown();
    clock_.stop();
    closeCapture();
    // The thread ends before the surface, the bridge and the output it reaches.
    thread_->stop();
    thread_.reset();
    output_.close();
    page_->EventStream->setPosition(0);
    page_->AudioStream->setPosition(0);
}

void DubbingSession::shutDown()
{
    bridge_.shutDown();
}

bool DubbingSession::hasEvents() const
{
    return page_->EventStream->size() > 0;
}

QString DubbingSession::playCaption() const
{
    return state_ == State::Playing || state_ == State::Dubbing ? pauseText() : playText();
}

QString DubbingSession::timeText() const
{
    return hoursMinutesSeconds(qint64(progress_) * 1000);
}

QString DubbingSession::totalText() const
{
    return QLatin1Char(' ') + hoursMinutesSeconds(qint64(total_) * 1000);
}

QString DubbingSession::title() const
{
    return page_->Entry.title();
}

void DubbingSession::playOrPause()
{
    if (state_ == State::Playing || state_ == State::Dubbing)
        pause();
    else
        play();
}

// From the progress second: the records before it are drawn at once, the
// voice (when the page still has some there) starts at it.
void DubbingSession::play()
{
    if (!hasEvents())
        return;
    closeCapture();
    playing_ = true;
    clock_.start();
    emit aboutToPlay();
    PageSetup setup = PageSetup::of(*page_, pageIndex_, FormatVersion::kWritten, SetupMode::Timed);
    setup.withObjects = false;
    // The thread is idle when the set-up is done: a report of an ended
    // drawing made before then belongs to the replay before this one.
    thread_->startPage(page_, setup, progress_, [this] { ++run_; });
    setState(State::Playing);
    emit pageChanged();
}

void DubbingSession::pause()
{
    closeCapture();
    if (clock_.isActive())
        clockTick();
    clock_.stop();
    thread_->pausePlayback();
    output_.close();
    setState(State::Paused);
}

void DubbingSession::stop()
{
    closeCapture();
    clock_.stop();
    output_.close();
    thread_->stop();
    playing_ = false;
    setProgress(0);
    setState(State::Stopped);
}

void DubbingSession::redub()
{
    if (!hasEvents())
        return;
    pause();
    page_->AudioStream->clear();
    // Without voice the replay is paced by the records' delays alone.
    play();
    openCapture();
    setState(State::Dubbing);
}

void DubbingSession::clockTick()
{
    setProgress(thread_->audioSecond());
}

// The thread has paused itself after the last record. A re-dub's capture
// closes here, so the new voice ends with the drawing.
void DubbingSession::endOfDrawing(quint64 run)
{
    if (run != run_ || (state_ != State::Playing && state_ != State::Dubbing))
        return;
    closeCapture();
    clockTick();
    clock_.stop();
    thread_->pausePlayback();
    setState(State::Paused);
    emit drawingFinished();
}

void DubbingSession::restoreVoice()
{
    closeCapture();
    clock_.stop();
    thread_->pausePlayback();
    output_.close();
    page_->AudioStream->assign(backup_);
    page_->AudioStream->setPosition(0);
}

bool DubbingSession::captureOpen() const
{
    return capture_ && capture_->isOpen();
}

QImage DubbingSession::composite()
{
    const PageSurface::Guard guard = surface_.lock();
    return thread_->interpreter().composite();
}

void DubbingSession::openCapture()
{
    if (capture_)
        capture_->open([this](const QByteArray& packet) { packetArrived(packet); });
}

void DubbingSession::closeCapture()
{
    if (capture_)
        capture_->close();
}

// Whole seconds only, each after the ones before: the new voice starts at
// the page's second 0 whatever second the drawing started from.
void DubbingSession::packetArrived(const QByteArray& packet)
{
    if (state_ != State::Dubbing || packet.size() != AudioPacket::kBytes)
        return;
    MemoryStream& audio = *page_->AudioStream;
    const qint64 position = audio.position();
    audio.setPosition(audio.size());
    audio.write(packet);
    audio.setPosition(position);
}

void DubbingSession::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void DubbingSession::setProgress(int second)
{
    if (progress_ == second)
        return;
    progress_ = second;
    emit progressMoved(second);
}

} // namespace lsn::authoring
