#include "media/video/VideoEncoder.h"

#include <QSaveFile>
#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lsn {

namespace {

constexpr int kEncodedVoiceRate = 8000;
// Rows converted together when only part of a frame changed; even, so that
// every band starts on a chroma row.
constexpr int kBandRows = 16;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The muxer writes through the save file, so that the video appears at its
// path only when it is complete.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writeBytes(void* opaque, const uint8_t* bytes, int size)
#else
int writeBytes(void* opaque, uint8_t* bytes, int size)
#endif
{
    auto* file = static_cast<QSaveFile*>(opaque);
    // A short write counts as a failure, so a full disk reaches the muxer as an error.
    const qint64 written = file->write(reinterpret_cast<const char*>(bytes), size);
    return written == size ? size : AVERROR(EIO);
}

// The MP4 muxer goes back to fill in sizes it learns late, so the output must be seekable.
// AVSEEK_FORCE is a flag on top of `whence` and is masked off before the comparison.
int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<QSaveFile*>(opaque);
    qint64 target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        // Only a question about the size: the position stays where it is.
        return file->size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        target = file->pos() + offset;
        break;
    case SEEK_END:
        target = file->size() + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return file->seek(target) ? target : AVERROR(EIO);
}

const AVCodec* h264Encoder()
{
    // x264 where the libraries have it, else whichever H.264 encoder they bring.
    if (const AVCodec* codec = avcodec_find_encoder_by_name("libx264"))
        return codec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

} // namespace

// Owns the FFmpeg objects. A null pointer means not made yet, so close() can clean up after an
// open() that stopped at any step.
struct VideoEncoder::Impl
{
    ~Impl() { close(); }

    std::optional<QString> open(const QString& path, const VideoFormat& wanted);
    std::optional<QString> openVideo();
    std::optional<QString> openSound();
    std::optional<QString> convert(const QImage& picture, const QRect& changed);
    std::optional<QString> encodeVideo(AVFrame* picture);
    std::optional<QString> encodeSound(bool flushing);
    std::optional<QString> drain(AVCodecContext* codec, AVStream* stream);
    std::optional<QString> finish(qint64 frameCount);
    void close();

    VideoFormat format;
    QSaveFile file;
    AVFormatContext* muxer = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    // Both streams belong to the muxer and are freed with it.
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    // Keeps the last picture between calls, because convert() may rewrite only some of its rows.
    AVFrame* yuv = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* bandScaler = nullptr; // kBandRows rows at the video's size
    SwsContext* lastScaler = nullptr; // the rows below the last whole band
    SwsContext* fitScaler = nullptr;  // a picture of another size
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    // -1 until the first picture, which is how addFrame() and finish() recognise an empty video.
    qint64 lastIndex = -1;
    qint64 voiceIn = 0;  // 8 kHz samples handed in
    qint64 soundOut = 0; // 48 kHz samples sent to the encoder
    bool headerWritten = false;
    bool finished = false;
};

std::optional<QString> VideoEncoder::Impl::open(const QString& path, const VideoFormat& wanted)
{
    format = wanted;
    // What goes wrong is reported through the results; the libraries' own
    // chatter would only clutter the terminal.
    av_log_set_level(AV_LOG_QUIET);
    // YUV 4:2:0 keeps one chroma sample for two columns and two rows, so an odd size would leave
    // half a sample.
    if (format.size.isEmpty() || format.size.width() % 2 || format.size.height() % 2)
        return QStringLiteral("the video size must be even and not empty");
    if (format.fps < 1 || format.fps > 120)
        return QStringLiteral("the frame rate must be 1 to 120 frames per second");
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    if (avformat_alloc_output_context2(&muxer, nullptr, "mp4", nullptr) < 0 || !muxer)
        return QStringLiteral("the MP4 writer is missing from FFmpeg");
    constexpr int kIoBytes = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBytes));
    // Opened for writing, so there is no read callback. From here the buffer belongs to the
    // context, which may replace it; close() therefore frees io->buffer and not this pointer.
    io = avio_alloc_context(buffer, kIoBytes, 1, &file, nullptr, writeBytes, seekBytes);
    if (!io) {
        av_free(buffer);
        return QStringLiteral("out of memory");
    }
    muxer->pb = io;
    // Tells libavformat that the caller owns the I/O context and closes it.
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Both streams must exist before the header is written, since the header describes them.
    if (auto problem = openVideo())
        return problem;
    if (auto problem = openSound())
        return problem;
    packet = av_packet_alloc();
    if (const int error = avformat_write_header(muxer, nullptr); error < 0)
        return QStringLiteral("%1: %2").arg(path, avError(error));
    headerWritten = true;
    return std::nullopt;
}

std::optional<QString> VideoEncoder::Impl::openVideo()
{
    const AVCodec* codec = h264Encoder();
    if (!codec)
        return QStringLiteral("FFmpeg has no H.264 encoder");
    video = avcodec_alloc_context3(codec);
    video->width = format.size.width();
    video->height = format.size.height();
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame's index serves directly as its pts: at 10 fps, index 25 is
    // shown at 2.5 s.
    video->time_base = AVRational{1, format.fps};
    video->framerate = AVRational{format.fps, 1};
    video->sample_aspect_ratio = AVRational{1, 1};
    // A key frame every ten seconds keeps seeking quick in a still picture.
    video->gop_size = format.fps * 10;
    // These tags describe what swscale makes of RGB by default, the BT.601 matrix in limited
    // range. If they disagreed with the conversion, players would show shifted colours.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    video->thread_count = 0;
    // MP4 stores the codec's headers once for the stream instead of in the packets. The flag has
    // to be set before the encoder is opened.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The preset and crf are options of x264 itself; another encoder gets a bit rate of a tenth of
    // a bit per pixel. 1600 x 1000 at 10 fps gives 1,600,000 bits per second. The product is taken
    // in qint64 because 7680 x 4320 at 120 fps would pass the range of int before the division.
    AVDictionary* options = nullptr;
    if (QLatin1String(codec->name) == QLatin1String("libx264")) {
        av_dict_set(&options, "preset", format.preset.toLatin1().constData(), 0);
        av_dict_set_int(&options, "crf", format.quality, 0);
    } else {
        video->bit_rate = qint64(format.size.width()) * format.size.height() * format.fps / 10;
    }
    const int error = avcodec_open2(video, codec, &options);
    av_dict_free(&options);
    if (error < 0)
        return QStringLiteral("the H.264 encoder cannot start: %1").arg(avError(error));
    videoStream = avformat_new_stream(muxer, nullptr);
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    // Copied only after the encoder is open, because its global headers do not exist earlier.
    avcodec_parameters_from_context(videoStream->codecpar, video);

    yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = video->width;
    yuv->height = video->height;
    if (av_frame_get_buffer(yuv, 0) < 0)
        return QStringLiteral("out of memory");
    return std::nullopt;
}

std::optional<QString> VideoEncoder::Impl::openSound()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return QStringLiteral("FFmpeg has no AAC encoder");
    sound = avcodec_alloc_context3(codec);
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = kSoundRate;
    av_channel_layout_default(&sound->ch_layout, 1);
    sound->bit_rate = 64000;
    sound->time_base = AVRational{1, kSoundRate};
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int error = avcodec_open2(sound, codec, nullptr); error < 0)
        return QStringLiteral("the AAC encoder cannot start: %1").arg(avError(error));
    soundStream = avformat_new_stream(muxer, nullptr);
    soundStream->time_base = sound->time_base;
    avcodec_parameters_from_context(soundStream->codecpar, sound);

    AVChannelLayout mono;
    av_channel_layout_default(&mono, 1);
    if (swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLTP, kSoundRate, &mono,
                            AV_SAMPLE_FMT_S16, kEncodedVoiceRate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0)
        return QStringLiteral("the voice cannot be resampled");
    fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 1, kSoundRate);
    samples = av_frame_alloc();
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = kSoundRate;
    av_channel_layout_default(&samples->ch_layout, 1);
    samples->nb_samples = sound->frame_size > 0 ? sound->frame_size : 1024;
    if (!fifo || av_frame_get_buffer(samples, 0) < 0)
        return QStringLiteral("out of memory");
    return std::nullopt;
}

// Only the bands of rows that changed are converted: most frames of a lesson
// differ from the one before by a few strokes.
std::optional<QString> VideoEncoder::Impl::convert(const QImage& picture, const QRect& changed)
{
    // The encoder may still refer to the buffer of an earlier frame. In that case this makes a
    // copy, so that the earlier picture is not altered, and the copy keeps the rows that are not
    // converted below.
    if (const int error = av_frame_make_writable(yuv); error < 0)
        return avError(error);
    const int width = format.size.width();
    const int height = format.size.height();
    // An odd picture counts as the video's size once its last column or row is left off: 1601 x
    // 1001 fits a 1600 x 1000 video without scaling.
    const bool direct = picture.width() - picture.width() % 2 == width &&
                        picture.height() - picture.height() % 2 == height;
    const auto pixels =
        picture.format() == QImage::Format_RGB32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGRA;
    const int srcStride[] = {int(picture.bytesPerLine())};
    // With another size the changed area is not used: the whole picture is scaled again. The
    // cached context is reused while the sizes and the format stay the same.
    if (!direct) {
        fitScaler = sws_getCachedContext(fitScaler, picture.width(), picture.height(), pixels,
                                         width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                         nullptr, nullptr);
        if (!fitScaler)
            return QStringLiteral("the picture cannot be scaled");
        const uint8_t* src[] = {picture.constBits()};
        sws_scale(fitScaler, src, srcStride, 0, picture.height(), yuv->data, yuv->linesize);
        return std::nullopt;
    }
    // A change that lies only in a dropped odd column or row leaves nothing to convert.
    const QRect rows = changed.intersected(QRect(0, 0, width, height));
    if (rows.isEmpty())
        return std::nullopt;
    // The changed rows are widened to whole bands, and bottom() is the last row inside the
    // rectangle. Rows 20 to 40 give band 1 (rows 16 to 31) and band 2 (rows 32 to 47); band 3
    // starts at 48 and ends the loop.
    for (int band = rows.top() / kBandRows; band * kBandRows <= rows.bottom(); ++band) {
        const int top = band * kBandRows;
        // A height of 1000 leaves 8 rows for the band at 992. That shorter band has a context of
        // its own, because sharing one would rebuild it at each switch between 16 and 8 rows.
        const int count = std::min(kBandRows, height - top);
        SwsContext*& scaler = count == kBandRows ? bandScaler : lastScaler;
        scaler = sws_getCachedContext(scaler, width, count, pixels, width, count,
                                      AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler)
            return QStringLiteral("the picture cannot be converted");
        // The pointers already stand at the band's first row, so the slice starts at 0. The chroma
        // planes have half the rows: a band at row 32 begins at chroma row 16.
        const uint8_t* src[] = {picture.constBits() + qsizetype(top) * picture.bytesPerLine()};
        uint8_t* dst[] = {yuv->data[0] + qsizetype(top) * yuv->linesize[0],
                          yuv->data[1] + qsizetype(top / 2) * yuv->linesize[1],
                          yuv->data[2] + qsizetype(top / 2) * yuv->linesize[2]};
        sws_scale(scaler, src, srcStride, 0, count, dst, yuv->linesize);
    }
    return std::nullopt;
}

// One frame sent may yield no packet or several, so this reads until the encoder wants more input
// (EAGAIN) or has been flushed to its end (AVERROR_EOF). Both are normal ends. Video and sound
// share the one packet.
std::optional<QString> VideoEncoder::Impl::drain(AVCodecContext* codec, AVStream* stream)
{
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return std::nullopt;
        if (got < 0)
            return QStringLiteral("encoding failed: %1").arg(avError(got));
        // The muxer may have replaced the stream's time base while writing the header, so encoder
        // timestamps must be converted.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Orders the packets of the two streams by time and takes over the packet's data, which
        // leaves the packet blank for the next round.
        if (const int error = av_interleaved_write_frame(muxer, packet); error < 0)
            return QStringLiteral("%1: %2").arg(file.fileName(), avError(error));
    }
}

std::optional<QString> VideoEncoder::Impl::encodeVideo(AVFrame* picture)
{
    // Draining after each frame keeps the encoder ready to accept the next one.
    if (const int error = avcodec_send_frame(video, picture); error < 0)
        return QStringLiteral("encoding failed: %1").arg(avError(error));
    return drain(video, videoStream);
}

// Sends what the fifo holds in whole encoder frames; the rest too when
// `flushing`.
std::optional<QString> VideoEncoder::Impl::encodeSound(bool flushing)
{
    // Read before the loop, which shortens nb_samples for a last partial frame.
    const int frameSize = samples->nb_samples;
    // With frames of 1024 samples and 2500 in the fifo, two frames go out and 452 samples wait for
    // more voice; when flushing, they go out as a third, shorter frame.
    while (av_audio_fifo_size(fifo) >= frameSize || (flushing && av_audio_fifo_size(fifo) > 0)) {
        if (const int error = av_frame_make_writable(samples); error < 0)
            return avError(error);
        const int count = std::min(frameSize, av_audio_fifo_size(fifo));
        AVFrame* frame = samples;
        frame->nb_samples = count;
        av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), count);
        // The time base is one sample, so the running count of samples is the timestamp.
        frame->pts = soundOut;
        soundOut += count;
        const int error = avcodec_send_frame(sound, frame);
        // Restored even when sending failed, because the next call takes the full frame size from
        // here.
        frame->nb_samples = frameSize;
        if (error < 0)
            return QStringLiteral("encoding the sound failed: %1").arg(avError(error));
        if (auto problem = drain(sound, soundStream))
            return problem;
    }
    return std::nullopt;
}

std::optional<QString> VideoEncoder::Impl::finish(qint64 frameCount)
{
    if (lastIndex < 0)
        return QStringLiteral("the video has no pictures");
    // The last picture lasts to the end.
    if (frameCount - 1 > lastIndex) {
        // The same picture is sent once more at the final index, which stretches the video without
        // encoding the frames between. With a last index of 40 and 100 frames, the copy gets pts
        // 99. A frameCount at or below the last index adds nothing.
        yuv->pts = frameCount - 1;
        if (auto problem = encodeVideo(yuv))
            return problem;
    }
    // What the resampler still holds.
    std::vector<float> tail(size_t(swr_get_out_samples(resampler, 0)) + 1);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(tail.data())};
    // A null input makes the resampler give out the samples its filter held back. The one extra
    // place in `tail` keeps the buffer from being empty when none are expected.
    const int made = swr_convert(resampler, out, int(tail.size()), nullptr, 0);
    if (made > 0)
        av_audio_fifo_write(fifo, reinterpret_cast<void**>(out), made);
    // Has to come before the encoders are flushed, since they accept no samples afterwards.
    if (auto problem = encodeSound(true))
        return problem;
    // A null frame tells an encoder that its input has ended; drain() then collects the delayed
    // packets up to AVERROR_EOF.
    for (auto [codec, stream] : {std::pair{video, videoStream}, std::pair{sound, soundStream}}) {
        if (const int error = avcodec_send_frame(codec, nullptr); error < 0)
            return QStringLiteral("encoding failed: %1").arg(avError(error));
        if (auto problem = drain(codec, stream))
            return problem;
    }
    if (const int error = av_write_trailer(muxer); error < 0)
        return QStringLiteral("%1: %2").arg(file.fileName(), avError(error));
    // Bytes still in the I/O buffer must reach the save file before commit(). Errors from
    // writeBytes() in this last step show up in io->error.
    avio_flush(io);
    if (io->error < 0 || !file.commit())
        return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    // Stops further frames and voice, and keeps close() from discarding the file.
    finished = true;
    return std::nullopt;
}

// Runs from cancel() and again from the destructor, so what it frees is also set to null.
void VideoEncoder::Impl::close()
{
    if (!finished && file.isOpen())
        file.cancelWriting();
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    av_frame_free(&yuv);
    av_frame_free(&samples);
    av_packet_free(&packet);
    sws_freeContext(bandScaler);
    sws_freeContext(lastScaler);
    sws_freeContext(fitScaler);
    bandScaler = lastScaler = fitScaler = nullptr;
    swr_free(&resampler);
    if (fifo)
        av_audio_fifo_free(fifo);
    fifo = nullptr;
    if (muxer)
        avformat_free_context(muxer);
    muxer = nullptr;
    if (io) {
        // Freeing the context does not free its buffer, so the buffer goes first.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

VideoEncoder::VideoEncoder() : d(std::make_unique<Impl>()) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
VideoEncoder::~VideoEncoder() = default;

std::optional<QString> VideoEncoder::open(const QString& path, const VideoFormat& format)
{
    auto problem = d->open(path, format);
    if (problem)
        cancel();
    return problem;
}

// Empty before open() and after cancel(); after a successful finish() the name is still there,
// since the encoder is kept until close().
QString VideoEncoder::videoCodecName() const
{
    return d->video ? QString::fromLatin1(d->video->codec->name) : QString();
}

std::optional<QString> VideoEncoder::addFrame(qint64 index, const QImage& picture,
                                              const QRect& changed)
{
    if (!d->headerWritten || d->finished)
        return QStringLiteral("the video is not open");
    // Timestamps must rise, so a repeated index is refused too. Gaps are fine: the picture before
    // simply stays longer.
    if (index <= d->lastIndex)
        return QStringLiteral("frames must come in order");
    if (picture.isNull())
        return QStringLiteral("an empty picture");
    const QImage* source = &picture;
    QImage converted;
    // convert() tells just these two pixel layouts apart. `converted` is declared outside the
    // block because `source` points to it until the conversion is done.
    if (picture.format() != QImage::Format_RGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied) {
        converted = picture.convertToFormat(QImage::Format_RGB32);
        source = &converted;
    }
    // The first picture is converted whole.
    const QRect area = d->lastIndex < 0 ? source->rect() : changed;
    if (!area.isEmpty())
        if (auto problem = d->convert(*source, area))
            return problem;
    d->yuv->pts = index;
    d->lastIndex = index;
    return d->encodeVideo(d->yuv);
}

std::optional<QString> VideoEncoder::addVoice(const qint16* voice, qint64 count)
{
    if (!d->headerWritten || d->finished)
        return QStringLiteral("the video is not open");
    constexpr qint64 kChunk = kEncodedVoiceRate;
    std::vector<float> out;
    for (qint64 at = 0; at < count; at += kChunk) {
        const int n = int(std::min(kChunk, count - at));
        out.resize(size_t(swr_get_out_samples(d->resampler, n)) + 16);
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(voice + at)};
        uint8_t* o[] = {reinterpret_cast<uint8_t*>(out.data())};
        const int made = swr_convert(d->resampler, o, int(out.size()), in, n);
        if (made < 0)
            return QStringLiteral("the voice cannot be resampled");
        if (av_audio_fifo_write(d->fifo, reinterpret_cast<void**>(o), made) < made)
            return QStringLiteral("out of memory");
        d->voiceIn += n;
        if (auto problem = d->encodeSound(false))
            return problem;
    }
    return std::nullopt;
}

qint64 VideoEncoder::voiceSamples() const
{
    return d->voiceIn;
}

std::optional<QString> VideoEncoder::finish(qint64 frameCount)
{
    if (!d->headerWritten || d->finished)
        return QStringLiteral("the video is not open");
    auto problem = d->finish(frameCount);
    if (problem)
        cancel();
    return problem;
}

// With the header flag cleared, frames, voice and finish() are refused. After a successful
// finish() this just frees memory, and the committed file stays.
void VideoEncoder::cancel()
{
    d->close();
    d->headerWritten = false;
}

} // namespace lsn
