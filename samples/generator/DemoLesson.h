#pragma once

#include <QString>

namespace lsn {
class TStreamZLibListV3ListV3;
}

namespace lsn::samples {

class Handwriting;
class SpeechSynthesizer;

// Page size of the demo lesson.
inline constexpr int kDemoPageWidth = 900;
inline constexpr int kDemoPageHeight = 600;

// Fills `courseware` with the narrated demo lesson: writing 汉字书写, the
// rules of stroke order, the phrase 你好世界 and a page of figures, each page
// spoken by `speech` while its strokes are written. False, with `error`
// saying why, when a sentence could not be spoken or a character is missing
// from `hand`; the courseware is then left without pages.
bool buildDemoLesson(TStreamZLibListV3ListV3& courseware, const Handwriting& hand,
                     SpeechSynthesizer& speech, QString* error);

} // namespace lsn::samples
