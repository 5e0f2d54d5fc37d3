#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace lsn::samples {

// Turns a sentence into spoken sound for a lesson's voice track.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;

    // The sentence as 8 kHz mono 16-bit samples, starting and ending where
    // the speech does. Nothing when it cannot be spoken; errorString() says why.
    virtual std::optional<std::vector<qint16>> speak(const QString& sentence) = 0;
    virtual QString errorString() const = 0;
};

} // namespace lsn::samples
