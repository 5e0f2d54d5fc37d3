#pragma once

#include "LessonScript.h"
#include "SpeechSynthesizer.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace lsn::samples {

// Speaks a page's narration along the script's clock, so that what is drawn
// after say() happens while (or right after) those words are heard, as it
// would when a teacher talks and writes at once.
//
// A sentence that cannot be spoken stops the narration: later calls do
// nothing, ok() turns false and errorString() says why, so a page can be
// written straight through and checked once at its end.
class Narrator
{
public:
    // Pause between two sentences, as a speaker draws breath.
    static constexpr qint64 kBreathMs = 350;
    // Quiet kept at the end of a page after the last words.
    static constexpr qint64 kTailMs = 600;

    Narrator(LessonScript& script, SpeechSynthesizer& speech) : script_(script), speech_(speech) {}

    // Starts `sentence` now, or once the previous sentence and a breath are
    // over. The clock stays at the sentence's start.
    void say(const QString& sentence);

    // Lets the clock run until `leadMs` before the current sentence ends.
    void waitForVoice(qint64 leadMs = 0);

    // Ends the page: runs the clock to the end of the last whole second that
    // covers both the drawing and the voice (writing the second marks of the
    // quiet seconds on the way) and returns that voice as GSM packets.
    QByteArray finish();

    qint64 voiceEndMs() const { return voiceEndMs_; }
    bool ok() const { return error_.isEmpty(); }
    QString errorString() const { return error_; }

private:
    LessonScript& script_;
    SpeechSynthesizer& speech_;
    std::vector<qint16> pcm_; // the page's voice at 8 kHz from second 0
    qint64 voiceEndMs_ = 0;
    bool spoken_ = false;
    QString error_;
};

} // namespace lsn::samples
