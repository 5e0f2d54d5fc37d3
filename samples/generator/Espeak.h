#pragma once

#include "SpeechSynthesizer.h"

class QProcess;

namespace lsn::samples {

// Speaks through the espeak-ng program. It runs with a fixed argument list
// and gets the sentence on its standard input, so no text can become an
// option or reach a shell; the WAV it writes to standard output is read,
// brought to the voice's 8 kHz mono and trimmed to the speech.
class Espeak : public SpeechSynthesizer
{
public:
    struct Options
    {
        QString program = QStringLiteral("espeak-ng");
        // The Mandarin voice that reads Chinese characters as Mandarin
        // syllables. The plain "cmn" voice of espeak-ng 1.51 hands the pinyin
        // its dictionary makes to the English rules ("ni three hao three").
        QString voice = QStringLiteral("cmn-latn-pinyin");
        int wordsPerMinute = 150;
        // espeak-ng's own 100 peaks near full scale, and GSM overshoots
        // peaks; a little lower keeps the voice clear of clipping.
        int amplitude = 75;
        int timeoutMs = 60000;
    };

    Espeak() : Espeak(Options{}) {}
    explicit Espeak(Options options) : options_(std::move(options)) {}

    std::optional<std::vector<qint16>> speak(const QString& sentence) override;
    QString errorString() const override { return error_; }

    // Cuts the quiet before and after the speech, keeping a short margin.
    static std::vector<qint16> trimmed(std::vector<qint16> samples);

private:
    std::optional<std::vector<qint16>> fail(const QString& message);
    bool checkVoice();
    QString cannotRun(const QProcess& process) const;

    Options options_;
    QString error_;
    bool voiceChecked_ = false;
};

} // namespace lsn::samples
