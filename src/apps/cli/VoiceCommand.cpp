/*
 * Decodes one page's voice into a WAV file or to standard output. The arguments are checked first,
 * then the page is loaded, and its audio stream is wrapped in a track that hands out one packet
 * per second. The packets are decoded in order and written behind a header whose length is worked
 * out beforehand.
 */
#include "apps/cli/Cli.h"
#include "apps/cli/PageLoading.h"
#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceTrack.h"
#include "core/audio/WavFile.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <optional>
#include <vector>

namespace lsn::cli {

namespace {

struct VoiceArgs
{
    QString input;
    QString output;
    int page = 1; // counted from 1, as `lsn info` shows pages
};

std::optional<VoiceArgs> parseVoiceArgs(const Arguments& args)
{
    VoiceArgs parsed;
    parsed.input = args.positional.first();
    parsed.output = args.text("o");
    parsed.page = args.number("page").value_or(1);
    // A missing output is the one case that gives no result, so the caller can answer it with a
    // fixed message.
    if (parsed.output.isEmpty())
        return std::nullopt;
    return parsed;
}

// Writes the voice decoded second by second, so a long page never sits in
// memory as PCM; the file appears only when it is complete.
bool writeVoiceWav(const VoiceTrack& track, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The header comes first and already states the total sample count, so the loop must write
    // exactly kSamples samples for each packet.
    file.write(pcmWavHeader(track.packetCount() * AudioPacket::kSamples, AudioPacket::kSampleRate));
    // One decoder serves the whole track, because GSM decoding carries state from one frame to the
    // next; packets must go through it in order.
    GsmDecoder decoder;
    std::vector<qint16> pcm;
    // One second of 16-bit samples, reused for each packet. Sample i takes bytes 2i and 2i + 1,
    // low byte first as WAV needs, so sample 3 lands in bytes 6 and 7.
    QByteArray bytes(AudioPacket::kSamples * 2, '\0');
    for (qint64 second = 0; second < track.packetCount(); ++second) {
        pcm.clear();
        const QByteArray packet = track.packet(second);
        decoder.decode(packet.constData(), packet.size(), pcm);
        for (size_t i = 0; i < pcm.size(); ++i)
            qToLittleEndian<qint16>(pcm[i], bytes.data() + 2 * i);
        file.write(bytes);
    }
    // The writes above are not tested one by one: QSaveFile remembers a failed write, and commit
    // then returns false.
    return file.commit();
}

} // namespace

int voiceCommand(const Arguments& args, Context& context)
{
    const std::optional<VoiceArgs> parsed = parseVoiceArgs(args);
    if (!parsed)
        return context.fail("give the output with -o (see lsn voice --help)");
    OutputFile output(parsed->output, context);
    if (!output.toStandardOutput() &&
        QFileInfo(parsed->output).absoluteFilePath() == QFileInfo(parsed->input).absoluteFilePath())
        return context.fail("the output may not be the courseware itself");
    TStreamZLibListV3ListV3 courseware;
    if (const std::optional<QString> problem = loadOnePage(parsed->input, parsed->page, courseware))
        return context.fail(*problem);
    // loadOnePage has already refused numbers outside the courseware, so this index is in range.
    const TStreamZLibListV3& page = *courseware.Pages[static_cast<size_t>(parsed->page - 1)];
    // A page without voice takes the same path, with an empty stream in place of its audio.
    static const MemoryStream noVoice;
    const VoiceTrack track(page.AudioStream ? *page.AudioStream : noVoice);
    // After this succeeds, the summary goes to standard error if the WAV went to standard output,
    // keeping text out of the audio.
    if (!writeVoiceWav(track, output.path()) || !output.finish())
        return context.fail(QStringLiteral("%1: cannot be written").arg(output.name()));
    (output.toStandardOutput() ? context.err : context.out)
        << output.name() << ": " << track.packetCount() << " s of voice, 8000 Hz mono 16-bit\n";
    return kExitOk;
}

} // namespace lsn::cli
