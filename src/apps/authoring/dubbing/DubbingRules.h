#pragma once

#include <QString>
#include <functional>

namespace lsn {
class Prompter;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

// "该课件小节的类型不支持配音。"
QString dubbingUnsupportedText();
// "小节配音需要您先保存课件。"
QString dubbingNeedsSaveText();

// Whether the dubbing window may open on `page`. A slide-show page cannot be
// dubbed. A courseware never saved (or a page without records) is saved
// first: the teacher is told, `saveAs` runs, and the window opens only when
// the courseware then has a file, which `fileName` tells.
bool mayDubPage(const TStreamZLibListV3& page, Prompter& prompter,
                const std::function<QString()>& fileName, const std::function<void()>& saveAs);

} // namespace lsn::authoring
