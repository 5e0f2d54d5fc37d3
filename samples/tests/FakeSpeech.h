#pragma once

#include "SpeechSynthesizer.h"

#include <QStringList>
#include <cmath>
#include <numbers>

namespace lsn::samples::test {

// Speaks every sentence as a loud tone of `msPerCharacter` per character, so
// tests know exactly where each sentence lies in a page's voice. Fails on
// the sentence `failOn` when it is set.
class FakeSpeech : public SpeechSynthesizer
{
public:
    explicit FakeSpeech(int msPerCharacter = 200) : msPerCharacter_(msPerCharacter) {}

    QString failOn;
    QStringList spoken;

    static constexpr double kAmplitude = 8000.0;

    std::optional<std::vector<qint16>> speak(const QString& sentence) override
    {
        if (sentence == failOn) {
            error_ = QStringLiteral("cannot speak \"%1\"").arg(sentence);
            return std::nullopt;
        }
        spoken << sentence;
        std::vector<qint16> pcm(static_cast<size_t>(sentence.size() * msPerCharacter_ * 8));
        for (size_t n = 0; n < pcm.size(); ++n)
            pcm[n] = static_cast<qint16>(kAmplitude * std::sin(2.0 * std::numbers::pi * 300.0 *
                                                               static_cast<double>(n) / 8000.0));
        return pcm;
    }
    QString errorString() const override { return error_; }

private:
    int msPerCharacter_;
    QString error_;
};

} // namespace lsn::samples::test
