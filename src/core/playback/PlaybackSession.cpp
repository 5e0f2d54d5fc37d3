/*
 * Takes a courseware through playback one section at a time. Choosing a section stops the thread,
 * decodes the packed page on first use, rewinds its streams and hands the page to the drawing
 * thread. The thread's end report returns through the bridge and may select the next section, so
 * the cycle repeats until the last one. The state decides which requests count: only a playing
 * section can be paused or advance, and only a fully paused one can be redrawn elsewhere. A
 * section index is checked before the decoded flags are read.
 */
#include "core/playback/PlaybackSession.h"

#include "core/audio/AudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/format/CoursewareLayout.h"
#include "core/render/PageRenderer.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace lsn {

PlaybackSession::PlaybackSession(AudioOutput& output, std::unique_ptr<PlaybackClock> clock,
                                 PlaybackProfileFor profile, QObject* parent)
    : QObject(parent), output_(output)
{
    // The null test matters at both ends of the session's life: the thread is created only on the
    // next line, and reset() clears the pointer before it deletes the thread.
    bridge_.abandoned = [this] { return !thread_ || !thread_->isRunning(); };
    thread_ = std::make_unique<TDrawThread>(surface_, output_, bridge_, std::move(clock),
                                            std::move(profile));
    connect(&bridge_, &PlaybackBridge::pageEndedReported, this, &PlaybackSession::pageEnded);
    pauseRunOut_.setSingleShot(true);
    pauseRunOut_.setInterval(kPauseRunOutMs);
    connect(&pauseRunOut_, &QTimer::timeout, this, &PlaybackSession::holdPause);
}

PlaybackSession::~PlaybackSession()
{
    // The thread ends before the surface, the bridge and the output it reaches.
    shutDown();
    thread_.reset();
    output_.close();
}

void PlaybackSession::shutDown()
{
    bridge_.shutDown();
}

void PlaybackSession::decodeSection(TStreamZLibListV3& page)
{
    // A page made in memory (a picture's notebook) has its streams already
    // and no packed data; parsing an empty blob would only empty them.
    if (page.PageBlob.size() > 0)
        page.ParseBlob();
    // An empty stream stands in for each missing one, so a section without voice shows as size 0
    // rather than a null pointer.
    for (PageStreamPtr* slot :
         {&page.LogoStream, &page.EventStream, &page.AudioStream, &page.BackgroundStream,
          &page.MediaTable, &page.FlashStream, &page.FileTable})
        if (!*slot)
            *slot = std::make_shared<MemoryStream>();
}

void PlaybackSession::open(std::unique_ptr<TStreamZLibListV3ListV3> courseware, int fileVersion)
{
    stop();
    courseware_.reset();
    decoded_.clear();
    current_ = -1;
    fileVersion_ = fileVersion;
    // A null courseware or too low a version leaves courseware_ null. sectionCount() is then 0 and
    // section() finds nothing, which turns select() and play() away without further checks.
    if (fileVersion_ >= FormatVersion::kObjectFiles && courseware) {
        courseware_ = std::move(courseware);
        decoded_.assign(static_cast<size_t>(courseware_->pageCount()), false);
    }
    {
        // The lock is held just for the reset, which replaces the last page with a single white
        // pixel.
        const PageSurface::Guard guard = surface_.lock();
        surface_.reset(QSize(1, 1), Qt::white);
    }
}

void PlaybackSession::close()
{
    open(nullptr, 0);
}

int PlaybackSession::sectionCount() const
{
    return courseware_ ? courseware_->pageCount() : 0;
}

std::shared_ptr<TStreamZLibListV3> PlaybackSession::section(int index) const
{
    // The -1 that current_ holds before a choice ends here as well, so callers can pass it on and
    // test the result for null.
    if (!courseware_ || index < 0 || index >= courseware_->pageCount())
        return nullptr;
    return courseware_->Pages[static_cast<size_t>(index)];
}

bool PlaybackSession::sectionHasVoice() const
{
    // The page is tested first because decoded_ must not be indexed with -1.
    const auto page = section(current_);
    return page && decoded_[static_cast<size_t>(current_)] && page->AudioStream &&
           page->AudioStream->size() > 0;
}

int PlaybackSession::sectionSeconds() const
{
    const auto page = section(current_);
    if (!page || !decoded_[static_cast<size_t>(current_)] || !page->AudioStream)
        return 0;
    // Integer division leaves out an incomplete last packet: two and a half packets give 2.
    return static_cast<int>(page->AudioStream->size() / AudioPacket::kBytes);
}

// The index must be valid: section() is dereferenced here without a test, so callers check the
// range first.
void PlaybackSession::ensureDecoded(int index)
{
    if (decoded_[static_cast<size_t>(index)])
        return;
    decodeSection(*section(index));
    decoded_[static_cast<size_t>(index)] = true;
}

bool PlaybackSession::select(int index)
{
    if (!load(index))
        return false;
    play(0);
    return true;
}

// Only the chosen section is decoded; the others stay packed.
bool PlaybackSession::load(int index)
{
    // Looked up before stop(), so a wrong index leaves the running section undisturbed.
    const auto page = section(index);
    if (!page)
        return false;
    stop();
    current_ = index;
    if (fileVersion_ < FormatVersion::kObjectFiles)
        return false;
    ensureDecoded(index);
    // A section played earlier may have left its streams part-way through. They are rewound before
    // sectionLoaded, so listeners find them at the start.
    for (const PageStreamPtr& stream :
         {page->EventStream, page->AudioStream, page->BackgroundStream, page->LogoStream,
          page->MediaTable, page->FlashStream, page->FileTable})
        if (stream)
            stream->setPosition(0);
    emit sectionLoaded(index);
    return true;
}

void PlaybackSession::play(int second)
{
    const auto page = section(current_);
    if (!page || fileVersion_ < FormatVersion::kObjectFiles ||
        !decoded_[static_cast<size_t>(current_)])
        return;
    // Playing during a pause's run-out takes the pause back: the timer stops and the state leaves
    // Pausing, so holdPause() cannot hold the new run.
    pauseRunOut_.stop();
    setState(State::Playing);
    emit aboutToStart(current_, second);
    const PageSetup setup = PageSetup::of(*page, current_, fileVersion_, SetupMode::Timed);
    thread_->startPage(page, setup, second, [this] { emit pageSetUp(current_); });
    emit started(current_, second);
}

// The current section and its decoded streams are kept, so play() can start it again without
// load().
void PlaybackSession::stop()
{
    pauseRunOut_.stop();
    thread_->stop();
    setState(State::Stopped);
}

void PlaybackSession::pause()
{
    if (state_ != State::Playing)
        return;
    // The state changes at once while the thread draws on until the timer fires. An end reported
    // in that second is ignored by pageEnded(), so a pause near the end does not move on.
    setState(State::Pausing);
    pauseRunOut_.start();
}

// Refused during the run-out too, since the thread is still drawing then. Neither the state nor
// started() is touched.
bool PlaybackSession::showPausedAt(int second)
{
    const auto page = section(current_);
    if (state_ != State::Paused || !page)
        return false;
    emit aboutToStart(current_, second);
    const PageSetup setup = PageSetup::of(*page, current_, fileVersion_, SetupMode::Timed);
    thread_->showPageAt(page, setup, second, [this] { emit pageSetUp(current_); });
    return true;
}

void PlaybackSession::holdPause()
{
    if (state_ != State::Pausing)
        return;
    thread_->pausePlayback();
    output_.close();
    setState(State::Paused);
}

void PlaybackSession::setState(State state)
{
    if (state_ == state)
        return;
    // Stored before the signal, so a slot that asks state() gets the new value.
    state_ = state;
    emit stateChanged(state);
}

// The end of the section as the thread saw it. The report may be older than
// a pause, a seek, a stop or another section; a section without voice (a
// picture, a page recorded silently) stays at its end.
void PlaybackSession::pageEnded()
{
    if (state_ != State::Playing || thread_->isRunning() || !thread_->endReportIsCurrent() ||
        !sectionHasVoice())
        return;
    // Remembered because a slot of sectionFinished may choose another section, and that choice
    // then stands. With five sections, finishing index 4 selects nothing, as 4 + 1 is not below 5.
    const int finished = current_;
    emit sectionFinished(finished);
    if (current_ == finished && finished + 1 < sectionCount())
        select(finished + 1);
}

bool PlaybackSession::setSpeed(double speed)
{
    speed = std::clamp(speed, 0.5, 2.0);
    const bool followed = output_.setSpeed(speed);
    speed_ = followed ? speed : 1.0;
    // Voice and drawing must keep the same pace, so a refused speed puts both back to 1.
    if (!followed)
        output_.setSpeed(1.0);
    thread_->setSpeed(speed_);
    // The run-out covers one second of the page, not of the clock: 500 ms at speed 2, 2000 ms at
    // 0.5.
    pauseRunOut_.setInterval(static_cast<int>(std::lround(kPauseRunOutMs / speed_)));
    return followed;
}

int PlaybackSession::audioSecond()
{
    return thread_->audioSecond();
}

QImage PlaybackSession::screenComposite()
{
    // The guard lives until the returned picture is made, so the page cannot change under the lock
    // halfway through.
    const PageSurface::Guard guard = surface_.lock();
    return thread_->interpreter().composite();
}

QImage PlaybackSession::composite()
{
    QImage image = screenComposite();
    if (image.isNull() || image.devicePixelRatio() == 1.0)
        return image;
    // Averaged down: what is read back keeps to page pixels.
    QImage page = image.scaled(image.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    // At ratio 2 a 1600 by 1200 picture was scaled to 800 by 600 pixels; ratio 1 makes its page
    // size match those pixels.
    page.setDevicePixelRatio(1.0);
    return page;
}

std::shared_ptr<TStreamZLibListV3> PlaybackSession::decodedSection(int index)
{
    if (index < 0 || index >= sectionCount())
        return nullptr;
    ensureDecoded(index);
    return section(index);
}

// The sections are drawn without playing them, so nothing advances meanwhile.
int PlaybackSession::exportImages(const QString& folder, const QByteArray& format)
{
    const QString suffix = QString::fromLatin1(format).toLower();
    stop();
    int written = 0;
    for (int i = 0; i < sectionCount(); ++i) {
        ensureDecoded(i);
        PageRenderOptions options;
        options.mode = SetupMode::Timed;
        options.pageIndex = i;
        options.fileVersion = fileVersion_;
        const QImage image = renderPage(section(i), options);
        // Files are numbered by section, not by success: if the second of three fails, 0 and 2 are
        // written and the result is 2.
        if (!image.isNull() &&
            image.convertToFormat(QImage::Format_RGB32)
                .save(QDir(folder).filePath(QStringLiteral("%1.%2").arg(i).arg(suffix)),
                      format.toUpper().constData()))
            ++written;
    }
    return written;
}

} // namespace lsn
