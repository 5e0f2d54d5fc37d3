#include "apps/authoring/dubbing/DubbingRules.h"

#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>

namespace lsn::authoring {

QString dubbingUnsupportedText()
{
    return QCoreApplication::translate("DubbingRules", "该课件小节的类型不支持配音。");
}

QString dubbingNeedsSaveText()
{
    return QCoreApplication::translate("DubbingRules", "小节配音需要您先保存课件。");
}

bool mayDubPage(const TStreamZLibListV3& page, Prompter& prompter,
                const std::function<QString()>& fileName, const std::function<void()>& saveAs)
{
    if (page.Entry.colorIndex() == kSlidePageColorIndex) {
        prompter.showMessage(dubbingUnsupportedText(), MessageIcon::Warning);
        return false;
    }
    // A missing stream counts as one without records.
    const bool noEvents = !page.EventStream || page.EventStream->size() == 0;
    if (fileName().isEmpty() || noEvents) {
        prompter.showMessage(dubbingNeedsSaveText(), MessageIcon::Warning);
        saveAs();
        // The name is asked for again because saveAs may end without a file; still empty, the
        // window stays shut.
        if (fileName().isEmpty())
            return false;
    }
    return true;
}

} // namespace lsn::authoring
