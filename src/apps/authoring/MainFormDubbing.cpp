// Page dubbing: the command and the window it opens on the current page.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/dubbing/ACMUpdateForm.h"
#include "apps/authoring/dubbing/DubbingRules.h"
#include "apps/authoring/dubbing/DubbingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/audio/AudioOutput.h"
#include "core/playback/DrawThread.h"
#include "core/record/CanvasJournal.h"
#include "core/record/DrawCanvas.h"
#include "media/audio/AudioDevices.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lsn::authoring {

void TmainForm::createDubbingActions()
{
    makeAction(QStringLiteral("actUpdateACM"), QCoreApplication::translate("MainForm", "小节配音"),
               [this] { dubCurrentPage(); });
}

// The page the dubbing window works on. The editor shows one page at a time:
// the canvas's.
TmainForm::DubbingPage TmainForm::dubbingPage() const
{
    const DrawCanvas& canvas = session_->canvas();
    return {canvas.page(), std::max(document_->current(), 0), std::max<int>(canvas.timeIndex(), 0)};
}

void TmainForm::dubCurrentPage()
{
    // The canvas's capture is the one the window records with.
    if (session_->isRecording())
        stop();
    const DubbingPage current = dubbingPage();
    if (!current.page || !mayDubPage(
                             *current.page, *prompter_, [this] { return fileName(); },
                             [this] { saveCoursewareAs(); }))
        return;
    canvas().commitPendingEdits();
    view_->refresh();
    const std::unique_ptr<AudioOutput> output = createAudioOutput(*prompter_);
    chooseMicrophone();
    int result = QDialog::Rejected;
    {
        TACMUpdateForm form(current.page, current.timeIndex, canvas().composite(), *prompter_,
                            *output, capture_.get(), nullptr, this);
        form.session().setPageIndex(current.index);
        if (onDubbingShown)
            QMetaObject::invokeMethod(
                &form, [this, &form] { onDubbingShown(form); }, Qt::QueuedConnection);
        result = form.exec();
    }
    // A new voice lives only in memory until the lesson is saved: it is
    // journalled like a recording, so a crash before the save keeps it.
    if (result == QDialog::Accepted && journal_) {
        journalPage();
        journalSync();
    }
    output->close();
    // The voice may be gone or back: the drawing tools follow it.
    updateActions();
#if defined(__GLIBC__)
    // The replay's layers and the old voice were large; give their memory back.
    malloc_trim(0);
#endif
}

} // namespace lsn::authoring
