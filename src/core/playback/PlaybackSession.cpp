#include "core/playback/PlaybackSession.h"

#include "core/audio/AudioOutput.h"
#include "core/audio/VoiceFormat.h"
#include "core/format/CoursewareLayout.h"
#include "core/render/PageRenderer.h"

#include <QDir>
#include <QSaveFile>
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

namespace {

void ensureSlots(TStreamZLibListV3& page)
{
    for (PageStreamPtr* slot :
         {&page.LogoStream, &page.EventStream, &page.AudioStream, &page.BackgroundStream,
          &page.MediaTable, &page.FlashStream, &page.FileTable})
        if (!*slot)
            *slot = std::make_shared<MemoryStream>();
}

} // namespace

void PlaybackSession::decodeSection(TStreamZLibListV3& page)
{
    // A damaged section plays what was read before its fault.
    PageSource::decode(page);
    ensureSlots(page);
}

void PlaybackSession::open(std::unique_ptr<TStreamZLibListV3ListV3> courseware, int fileVersion)
{
    std::unique_ptr<PageSource> source;
    if (courseware) {
        // The player plays every section it can read, damaged ones as far as they go.
        source = std::make_unique<PageSource>(PageSource::Policy::KeepReadable);
        source->adopt(std::move(courseware));
    }
    open(std::move(source), fileVersion);
}

void PlaybackSession::open(std::unique_ptr<PageSource> source, int fileVersion)
{
    stop();
    source_.reset();
    decoded_.clear();
    current_ = -1;
    waiting_ = -1;
    fileVersion_ = fileVersion;
    if (fileVersion_ >= FormatVersion::kObjectFiles && source) {
        source_ = std::move(source);
        decoded_.assign(static_cast<size_t>(source_->count()), false);
        connect(source_.get(), &PageSource::pageArrived, this, &PlaybackSession::sectionArrived);
    }
    {
        const PageSurface::Guard guard = surface_.lock();
        surface_.reset(QSize(1, 1), Qt::white);
    }
}

void PlaybackSession::close()
{
    open(std::unique_ptr<PageSource>(), 0);
}

int PlaybackSession::sectionCount() const
{
    return source_ ? source_->count() : 0;
}

std::shared_ptr<TStreamZLibListV3> PlaybackSession::section(int index) const
{
    return source_ ? source_->entry(index) : nullptr;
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

bool PlaybackSession::ensureDecoded(int index)
{
    if (decoded_[static_cast<size_t>(index)])
        return true;
    // The source parses the section; a damaged one plays what was read
    // before its fault.
    if (source_->state(index) == PageSource::PageState::NotHereYet)
        return false;
    ensureSlots(*section(index));
    decoded_[static_cast<size_t>(index)] = true;
    return true;
}

bool PlaybackSession::select(int index)
{
    if (!section(index))
        return false;
    if (fileVersion_ >= FormatVersion::kObjectFiles &&
        source_->state(index) == PageSource::PageState::NotHereYet) {
        // Nothing blocks: the section plays when the source says it has come.
        stop();
        current_ = index;
        waiting_ = index;
        emit waitingForSection(index);
        return true;
    }
    if (!load(index))
        return false;
    play(0);
    return true;
}

void PlaybackSession::sectionArrived(int index)
{
    if (index != waiting_)
        return;
    waiting_ = -1;
    select(index);
}

// Only the chosen section is decoded; the others stay packed.
bool PlaybackSession::load(int index)
{
    const auto page = section(index);
    if (!page)
        return false;
    stop();
    current_ = index;
    if (fileVersion_ < FormatVersion::kObjectFiles || !ensureDecoded(index))
        return false;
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

void PlaybackSession::stop()
{
    waiting_ = -1;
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
    if (index < 0 || index >= sectionCount() || !ensureDecoded(index))
        return nullptr;
    return section(index);
}

std::shared_ptr<TStreamZLibListV3> SectionCopy::decode() const
{
    if (blob.size() == 0)
        return nullptr;
    auto page = std::make_shared<TStreamZLibListV3>();
    page->Entry = entry;
    page->PageBlob = blob;
    page->PageBlob.setPosition(0);
    PlaybackSession::decodeSection(*page);
    return page;
}

SectionCopy PlaybackSession::sectionCopy(int index)
{
    SectionCopy copy;
    copy.index = index;
    const auto page = section(index);
    if (!page || (fileVersion_ >= FormatVersion::kObjectFiles &&
                  source_->state(index) == PageSource::PageState::NotHereYet))
        return copy;
    copy.entry = page->Entry;
    // A section made in memory (a picture's notebook) has no packed data yet.
    if (page->PageBlob.size() == 0 && ensureDecoded(index))
        page->SerializePage();
    copy.blob = page->PageBlob;
    return copy;
}

LessonBudget PlaybackSession::lessonBudget()
{
    std::vector<std::shared_ptr<TStreamZLibListV3>> sections;
    for (int i = 0; i < sectionCount(); ++i)
        sections.push_back(section(i));
    return LessonBudget::ofPages(sections);
}

int PlaybackSession::writeImages(const std::vector<SectionCopy>& sections, const QString& folder,
                                 const QByteArray& format, int fileVersion, LessonBudget budget,
                                 std::stop_token stop)
{
    const QString suffix = QString::fromLatin1(format).toLower();
    int written = 0;
    for (const SectionCopy& copy : sections) {
        if (stop.stop_requested())
            break;
        const auto page = copy.decode();
        if (!page)
            continue;
        PageRenderOptions options;
        options.mode = SetupMode::Timed;
        options.pageIndex = copy.index;
        options.fileVersion = fileVersion;
        options.stop = stop;
        options.lessonBudget = &budget;
        const QImage image = renderPage(page, options);
        if (image.isNull() || stop.stop_requested())
            continue;
        // Whole or not at all: a stop or a full disk leaves no half picture.
        QSaveFile file(QDir(folder).filePath(QStringLiteral("%1.%2").arg(copy.index).arg(suffix)));
        if (file.open(QIODevice::WriteOnly) &&
            image.convertToFormat(QImage::Format_RGB32).save(&file, format.toUpper().constData()) &&
            !stop.stop_requested() && file.commit())
            ++written;
    }
    return written;
}

// The sections are drawn without playing them, so nothing advances meanwhile.
int PlaybackSession::exportImages(const QString& folder, const QByteArray& format,
                                  std::stop_token stop)
{
    this->stop();
    std::vector<SectionCopy> sections;
    for (int i = 0; i < sectionCount(); ++i)
        sections.push_back(sectionCopy(i));
    return writeImages(sections, folder, format, fileVersion_, lessonBudget(), std::move(stop));
}

} // namespace lsn
