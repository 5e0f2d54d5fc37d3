#include "media/video/LessonVideo.h"

#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "core/audio/VoiceTrack.h"
#include "core/format/StreamZLibListV3.h"
#include "core/render/PageFrames.h"
#include "media/video/VideoEncoder.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace lsn {

namespace {

constexpr int kVoiceRate = AudioPacket::kSampleRate;

// The voice of one page, decoded a second at a time as the video needs it.
class VoiceFeed
{
public:
    explicit VoiceFeed(const MemoryStream& stream) : track_(stream) {}

    // Hands the encoder the page's samples up to `sample` (counted from the
    // page's start), silence past the end of the voice.
    std::optional<QString> feedTo(VideoEncoder& encoder, qint64 sample)
    {
        while (fed_ < sample) {
            const qint64 second = fed_ / kVoiceRate;
            // A decoded second stays in pcm_ for the frames that share it, ten of them at 10 fps.
            // fed_ only grows, so packets reach the decoder in order, which GSM needs because its
            // state carries over between frames.
            if (second != decodedSecond_) {
                pcm_.clear();
                const QByteArray packet = track_.packet(second);
                if (!packet.isEmpty())
                    decoder_.decode(packet.constData(), packet.size(), pcm_);
                // Fills a missing or short packet up with silence and cuts a long one, so there is
                // a full second to read from below.
                pcm_.resize(kVoiceRate, 0);
                decodedSecond_ = second;
            }
            // Pieces end at a second's boundary or at `sample`. With 8000 samples a second, fed_
            // at 7200 and `sample` at 8800, 800 come from second 0 and then 800 from second 1.
            const qint64 from = fed_ % kVoiceRate;
            const qint64 count = std::min<qint64>(kVoiceRate - from, sample - fed_);
            if (auto problem = encoder.addVoice(pcm_.data() + from, count))
                return problem;
            fed_ += count;
        }
        return std::nullopt;
    }

private:
    VoiceTrack track_;
    GsmDecoder decoder_;
    std::vector<qint16> pcm_;
    qint64 decodedSecond_ = -1;
    qint64 fed_ = 0;
};

QSize evenSize(QSize size)
{
    // Takes off at most one pixel a side: 901 x 601 becomes 900 x 600.
    return QSize(size.width() - size.width() % 2, size.height() - size.height() % 2);
}

// The page drawn centred on black, when its shape is not the video's.
bool sameShape(QSize page, QSize video)
{
    // Compares the two aspect ratios by cross-multiplying, with 1% leeway for the pixel evenSize()
    // may drop. A 901 x 600 page in a 900 x 600 video gives 540600 against 540000: 600 apart,
    // where 5406 is allowed.
    const double a = double(page.width()) * video.height();
    const double b = double(page.height()) * video.width();
    return std::abs(a - b) <= 0.01 * std::max(a, b);
}

QImage letterboxed(const QImage& page, QSize video)
{
    QImage canvas(video, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An 800 x 600 page in a 1280 x 720 video becomes 960 x 720, placed 160 pixels from the left.
    const QSize fitted = page.size().scaled(video, Qt::KeepAspectRatio);
    const QRect target(
        QPoint((video.width() - fitted.width()) / 2, (video.height() - fitted.height()) / 2),
        fitted);
    painter.drawImage(target, page);
    return canvas;
}

} // namespace

QSize videoSizeFor(QSize pageSize, const LessonVideoOptions& options)
{
    // A size with either side zero or negative counts as not given.
    if (!options.size.isEmpty())
        return evenSize(options.size);
    return evenSize(QSize(int(std::lround(pageSize.width() * options.scale)),
                          int(std::lround(pageSize.height() * options.scale))));
}

LessonVideoResult exportLessonVideo(const QList<int>& pages, const LessonPageLoader& load,
                                    const QString& output, const LessonVideoOptions& options)
{
    LessonVideoResult result;
    if (pages.isEmpty()) {
        result.error = QStringLiteral("no pages to export");
        return result;
    }
    const int fps = options.fps;
    VideoEncoder encoder;
    qint64 base = 0;      // the first frame of the current page
    qint64 voiceBase = 0; // its first 8 kHz sample
    for (int n = 0; n < pages.size(); ++n) {
        const int index = pages[n];
        QString error;
        const std::shared_ptr<TStreamZLibListV3> page = load(index, error);
        if (!page) {
            result.error = error;
            return result;
        }
        PageFramesOptions frameOptions;
        frameOptions.pageIndex = index;
        frameOptions.fileVersion = options.fileVersion;
        frameOptions.slides = options.slides;
        frameOptions.stop = options.stop;
        frameOptions.lessonBudget = options.lessonBudget;
        if (options.diagnostics)
            frameOptions.diagnostics = [&](const Diagnostic& fault) {
                options.diagnostics(index, fault);
            };
        if (options.slidesOpened)
            frameOptions.slidesOpened = [&](SlideDeckProblem problem, const QString& detail) {
                options.slidesOpened(index, problem, detail);
            };
        if (options.finish)
            frameOptions.finish = [&](PageSurface& surface, const PageLayers& layers) {
                options.finish(index, surface, layers);
            };
        PageFrames frames(page, frameOptions);
        if (frames.size().isEmpty()) {
            result.error = QStringLiteral("page %1 has no size").arg(index + 1);
            return result;
        }
        if (n == 0) {
            VideoFormat format;
            format.size = videoSizeFor(frames.size(), options);
            format.fps = fps;
            format.quality = options.quality;
            format.preset = options.preset;
            if (format.size.width() < 2 || format.size.height() < 2) {
                result.error = QStringLiteral("the video would be smaller than 2 x 2 pixels");
                return result;
            }
            if (auto problem = encoder.open(output, format)) {
                result.error = *problem;
                return result;
            }
            result.size = format.size;
            result.videoCodec = encoder.videoCodecName();
        }
        const bool fits = sameShape(frames.size(), result.size);
        // Every page shows for at least one frame.
        const qint64 count = std::max<qint64>(1, (frames.lengthMs() * fps + 999) / 1000);
        static const MemoryStream noVoice;
        VoiceFeed voice(page->AudioStream ? *page->AudioStream : noVoice);
        for (qint64 f = 0; f < count; ++f) {
            // Records due before the frame's time show in it.
            const qint64 ms = (f * 1000 + fps - 1) / fps;
            // Every frame time gets a frame, the same picture again when
            // nothing changed (which costs the encoder little): a constant
            // frame rate is what every player and every seek expects.
            const bool changed = frames.advanceTo(ms);
            if (options.stop.stop_requested()) {
                encoder.cancel();
                result.cancelled = true;
                return result;
            }
            const auto frameProblem =
                !changed ? encoder.addFrame(base + f, frames.frame(), QRect())
                : fits   ? encoder.addFrame(base + f, frames.frame(), frames.changedArea())
                         : encoder.addFrame(base + f, letterboxed(frames.frame(), result.size),
                                            QRect(QPoint(0, 0), result.size));
            if (frameProblem) {
                result.error = *frameProblem;
                return result;
            }
            const qint64 heard = (base + f + 1) * kVoiceRate / fps - voiceBase;
            if (auto problem = voice.feedTo(encoder, heard)) {
                result.error = *problem;
                return result;
            }
            if (options.progress &&
                !options.progress((n + double(f + 1) / double(count)) / double(pages.size()),
                                  (base + f + 1) * 1000 / fps)) {
                encoder.cancel();
                result.cancelled = true;
                return result;
            }
        }
        base += count;
        voiceBase = base * kVoiceRate / fps;
    }
    if (auto problem = encoder.finish(base)) {
        result.error = *problem;
        return result;
    }
    result.ok = true;
    result.frames = base;
    result.lengthMs = base * 1000 / fps;
    return result;
}

} // namespace lsn
