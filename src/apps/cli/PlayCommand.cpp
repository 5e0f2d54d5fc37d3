#include "apps/cli/Cli.h"
#include "apps/cli/PageLoading.h"
#include "apps/cli/TerminalText.h"
#include "core/audio/FallbackAudioOutput.h"
#include "core/audio/VoiceTrack.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/playback/DrawThread.h"
#include "core/prompt/Prompter.h"
#include "core/raster/PageSurface.h"
#include "media/audio/AudioDevices.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace lsn::cli {

namespace {

struct PlayArgs
{
    QString input;
    int page = 1; // counted from 1, as `lsn info` shows pages
    QString frames;
};

PlayArgs parsePlayArgs(const Arguments& args)
{
    PlayArgs parsed;
    parsed.input = args.positional.first();
    parsed.page = args.number("page").value_or(1);
    parsed.frames = args.text("frames");
    return parsed;
}

// The page's length in seconds: its voice, or its last record's second when
// the drawing runs on past the voice.
int pageSeconds(const TStreamZLibListV3& page)
{
    qint64 seconds = page.AudioStream ? VoiceTrack(*page.AudioStream).packetCount() : 0;
    if (page.EventStream) {
        EventReader reader(*page.EventStream);
        EventRecord record;
        while (reader.next(record))
            seconds = std::max<qint64>(seconds, record.time + 1);
    }
    return static_cast<int>(std::min<qint64>(seconds, 32768));
}

// Without a window, what the devices would show in a box goes to standard
// error, and no question is ever waited for.
class StderrPrompter : public Prompter
{
public:
    explicit StderrPrompter(QTextStream& err) : err_(err) {}
    void showMessage(const QString& text, MessageIcon, const QString&) override
    {
        err_ << "lsn: " << terminalText(text) << '\n';
        err_.flush();
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> askPassword(const PasswordRequest&) override { return std::nullopt; }
    std::optional<QString> askText(const TextRequest&) override { return std::nullopt; }

private:
    QTextStream& err_;
};

// The window's side of playback: the page end ends the run; a lesson pause
// is shown on standard error and dismissed at once, as nobody is there to
// dismiss it. Calls come from the playback thread and are handed to the
// main thread, which owns the streams.
class HeadlessHost : public PlaybackHost
{
public:
    HeadlessHost(QTextStream& err, QEventLoop& loop) : err_(err), loop_(loop) {}

    void pageEnded() override
    {
        QMetaObject::invokeMethod(
            &loop_, [this] { loop_.quit(); }, Qt::QueuedConnection);
    }
    void lessonPause(const QString& message) override
    {
        QMetaObject::invokeMethod(
            &loop_,
            [this, message] {
                err_ << "lsn: 听课置停: " << terminalText(message) << '\n';
                err_.flush();
            },
            Qt::QueuedConnection);
    }

private:
    QTextStream& err_;
    QEventLoop& loop_;
};

bool writeFramePng(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.convertToFormat(QImage::Format_RGB32).save(&file, "PNG"))
        return false;
    return file.commit();
}

// Prints the progress once a second and keeps the frames, as the window's
// clock timer would refresh its slider and view.
class Progress
{
public:
    Progress(TDrawThread& thread, PageSurface& surface, int seconds, const QString& frames,
             Context& context)
        : thread_(thread), surface_(surface), seconds_(seconds), frames_(frames), context_(context)
    {}

    // False when a frame could not be written.
    bool tick()
    {
        const int second = thread_.audioSecond();
        while (shown_ < second) {
            ++shown_;
            if (!show(shown_))
                return false;
        }
        return true;
    }

    bool start() { return show(0); }
    // The finished page replaces the frame of the second it ended in.
    bool finish()
    {
        if (!tick())
            return false;
        context_.out << "page ended at second " << shown_ << '\n';
        return writeFrame(shown_);
    }
    QString failedFrame() const { return failedFrame_; }

private:
    bool show(int second)
    {
        context_.out << "second " << second << '/' << seconds_ << '\n';
        context_.out.flush();
        return writeFrame(second);
    }

    bool writeFrame(int second)
    {
        if (frames_.isEmpty())
            return true;
        QImage image;
        {
            const PageSurface::Guard guard = surface_.lock();
            image = thread_.interpreter().composite();
        }
        const QString path = QDir(frames_).filePath(QStringLiteral("%1.png").arg(second));
        if (writeFramePng(image, path))
            return true;
        failedFrame_ = path;
        return false;
    }

    TDrawThread& thread_;
    PageSurface& surface_;
    const int seconds_;
    const QString frames_;
    Context& context_;
    int shown_ = 0;
    QString failedFrame_;
};

} // namespace

int playCommand(const Arguments& args, Context& context)
{
    const std::optional<PlayArgs> parsed = parsePlayArgs(args);
    if (!parsed->frames.isEmpty() && !QDir().mkpath(parsed->frames))
        return context.fail(QStringLiteral("%1: cannot make the folder").arg(parsed->frames));
    TStreamZLibListV3ListV3 courseware;
    if (const std::optional<QString> problem = loadOnePage(parsed->input, parsed->page, courseware))
        return context.fail(*problem);
    const int index = parsed->page - 1;
    const std::shared_ptr<TStreamZLibListV3> page = courseware.Pages[static_cast<size_t>(index)];
    PageSetup setup = PageSetup::of(*page, index, courseware.Header.version(), SetupMode::Timed);
    if (setup.size.isEmpty())
        return context.fail(QStringLiteral("page %1 has no size").arg(parsed->page));
    setup.withObjects = false; // media and movies need a window

    StderrPrompter prompter(context.err);
    const std::unique_ptr<AudioOutput> output = createAudioOutput(prompter);
    PageSurface surface;
    QEventLoop loop;
    HeadlessHost host(context.err, loop);
    TDrawThread thread(surface, *output, host);
    Progress progress(thread, surface, pageSeconds(*page), parsed->frames, context);

    thread.startPage(page, setup, 0);
    if (const auto* fallback = dynamic_cast<const FallbackAudioOutput*>(output.get());
        fallback && fallback->isSilent())
        context.err << "lsn: no sound output: the page plays silently at its own pace\n";
    context.err.flush();

    bool framesOk = progress.start();
    QTimer clockTimer;
    clockTimer.setInterval(500);
    QObject::connect(&clockTimer, &QTimer::timeout, &loop, [&] {
        if (!progress.tick()) {
            framesOk = false;
            loop.quit();
        }
    });
    if (framesOk) {
        clockTimer.start();
        loop.exec();
        clockTimer.stop();
        framesOk = progress.finish();
    }
    thread.pausePlayback();
    output->close();
    if (!framesOk)
        return context.fail(QStringLiteral("%1: cannot be written").arg(progress.failedFrame()));
    return kExitOk;
}

} // namespace lsn::cli
