#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace lsn {

// What an exported video looks like.
struct VideoFormat
{
    QSize size;   // even width and height
    int fps = 10; // frames per second
    // The quality knob of the H.264 encoder (lower is better; 23 looks like
    // the page and keeps lessons small).
    int quality = 23;
    // x264's speed preset, "ultrafast" to "veryslow": faster makes bigger
    // files at the same quality. Superfast keeps CABAC and deblocking and
    // exports an hour of handwriting at 1600 x 1000 in about three minutes
    // on two cores, where "fast" takes about ten.
    QString preset = QStringLiteral("superfast");
};

// Writes an MP4 file: H.264 video of pictures handed in frame by frame and
// AAC sound of 8 kHz voice. A frame that is not handed in repeats the one
// before it, so a page that does not change costs nothing. The file appears
// at its path only once finish() succeeded; until then, and after a failure
// or cancel(), nothing is there (an older file of that name stays as it was).
class VideoEncoder
{
public:
    static constexpr int kSoundRate = 48000;

    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Gives why it cannot write `path` in `format`.
    std::optional<QString> open(const QString& path, const VideoFormat& format);
    // The H.264 encoder in use, e.g. "libx264".
    QString videoCodecName() const;

    // Frame `index` (counted from 0, later than the last one given) shows
    // `picture`, in RGB32 or premultiplied ARGB. At the video's size only
    // `changed` is converted again (it must cover what differs from the last
    // picture given; empty for the same picture again); any other size is
    // scaled to fit with smooth filtering.
    std::optional<QString> addFrame(qint64 index, const QImage& picture, const QRect& changed);
    // Appends 8 kHz mono samples to the sound.
    std::optional<QString> addVoice(const qint16* samples, qint64 count);
    // How many 8 kHz samples the sound holds so far.
    qint64 voiceSamples() const;

    // Ends the video after `frameCount` frames and writes the file.
    std::optional<QString> finish(qint64 frameCount);
    // Drops what was written.
    void cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lsn
