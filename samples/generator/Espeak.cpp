/*
 * Runs an external speech program once per sentence and turns the sound it prints into voice
 * samples. The first speak() looks the voice up, and only a successful lookup is remembered. The
 * output then passes through readPcmWav(), toVoiceSamples() and trimmed() in that order, since the
 * trimming margin is counted in 8 kHz samples. Failures end in fail(), which stores the message
 * for errorString(); a later success does not clear it.
 */
#include "Espeak.h"

#include "WavReader.h"
#include "core/audio/PcmConverter.h"

#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace lsn::samples {

namespace {

// Below this the synthesizer is silent (its output is clean, not noisy).
constexpr int kQuietLevel = 64;
constexpr qsizetype kMarginSamples = 320; // 40 ms at 8 kHz

// Converts the whole sound in one call, whatever rate and channel count the WAV header gave. The
// converter's bytes are then read as little-endian pairs, so the result does not depend on the
// host's byte order.
std::vector<qint16> toVoiceSamples(const PcmWave& wave)
{
    PcmConverter converter(PcmShape{wave.sampleRate, wave.channels, PcmSample::Int16}, kVoicePcm);
    const QByteArray pcm = converter.convert(wave.frames.constData(), wave.frames.size());
    std::vector<qint16> samples(static_cast<size_t>(pcm.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    return samples;
}

} // namespace

std::vector<qint16> Espeak::trimmed(std::vector<qint16> samples)
{
    // Widened to int first because the magnitude of -32768 does not fit in a qint16.
    const auto loud = [](qint16 s) { return std::abs(static_cast<int>(s)) > kQuietLevel; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    // Sound that is quiet throughout gives an empty result, which speak() reports as an error.
    if (first == samples.end())
        return {};
    // base() of the reverse iterator points one past the last loud sample, so it serves directly
    // as the end of a half-open range.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    // The margin shrinks to what exists at either edge. With the first loud sample at index 1000
    // the cut starts at 680; at index 100 it starts at 0.
    const auto begin = first - std::min<qsizetype>(kMarginSamples, first - samples.begin());
    const auto end = last + std::min<qsizetype>(kMarginSamples, samples.end() - last);
    return std::vector<qint16>(begin, end);
}

std::optional<std::vector<qint16>> Espeak::fail(const QString& message)
{
    error_ = message;
    return std::nullopt;
}

QString Espeak::cannotRun(const QProcess& process) const
{
    return QStringLiteral("cannot run %1 (%2): it speaks the narration; install espeak-ng "
                          "(scripts/install-deps.sh installs it)")
        .arg(options_.program, process.errorString());
}

// espeak-ng does not fail on a voice it lacks: it speaks in its default
// (English) voice instead. So the voice is looked up in its list once, and a
// missing voice is an error rather than a lesson narrated in the wrong language.
bool Espeak::checkVoice()
{
    QProcess process;
    process.start(options_.program, {QStringLiteral("--voices")}, QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        fail(cannotRun(process));
        return false;
    }
    if (!process.waitForFinished(options_.timeoutMs) || process.exitCode() != 0) {
        process.kill();
        fail(QStringLiteral("%1 --voices failed").arg(options_.program));
        return false;
    }
    // Columns: priority, language, age/gender, voice name, file, other languages.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        // simplified() folds the padding between columns into single spaces; without it the split
        // would yield empty columns and shift the indexes below.
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() < 5)
            continue;
        // Keeps only the part after the last slash, so a voice may be named by its file as well as
        // by its language.
        const QString file = columns[4].section(u'/', -1);
        if (columns[1].compare(options_.voice, Qt::CaseInsensitive) == 0 ||
            file.compare(options_.voice, Qt::CaseInsensitive) == 0)
            return true;
    }
    fail(QStringLiteral("%1 has no voice \"%2\"; the narration needs it")
             .arg(options_.program, options_.voice));
    return false;
}

std::optional<std::vector<qint16>> Espeak::speak(const QString& sentence)
{
    if (!voiceChecked_) {
        if (!checkVoice())
            return std::nullopt;
        // Set only after success, so a failed lookup is tried again on the next call.
        voiceChecked_ = true;
    }
    QProcess process;
    process.setProgram(options_.program);
    process.setArguments({QStringLiteral("-v"), options_.voice, QStringLiteral("-s"),
                          QString::number(options_.wordsPerMinute), QStringLiteral("-a"),
                          QString::number(options_.amplitude), QStringLiteral("--stdin"),
                          QStringLiteral("--stdout")});
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted()) {
        return fail(cannotRun(process));
    }
    process.write(sentence.toUtf8());
    // Signals the end of the text. The program reads its input until it closes, so without this it
    // would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(options_.timeoutMs)) {
        process.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        process.waitForFinished();
        return fail(
            QStringLiteral("%1 did not finish speaking \"%2\"").arg(options_.program, sentence));
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return fail(
            QStringLiteral("%1 failed on \"%2\": %3")
                .arg(options_.program, sentence, why.isEmpty() ? process.errorString() : why));
    }
    QString wavError;
    // The view into this temporary array lasts only for the call; the returned wave holds its own
    // copy of the frames.
    const auto wave = readPcmWav(process.readAllStandardOutput(), &wavError);
    if (!wave)
        return fail(QStringLiteral("%1 gave no usable sound: %2").arg(options_.program, wavError));
    std::vector<qint16> speech = trimmed(toVoiceSamples(*wave));
    if (speech.empty())
        return fail(QStringLiteral("%1 said nothing for \"%2\"").arg(options_.program, sentence));
    return speech;
}

} // namespace lsn::samples
