// Handing the lesson on: its properties and password, the platform copy,
// the batch conversion, the self-playing program and the player.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/publish/BatchForm.h"
#include "apps/authoring/publish/PlayerLauncher.h"
#include "apps/authoring/publish/PublishCommands.h"
#include "apps/authoring/publish/PublishDialogs.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/PageSaveSteps.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "os/ProtectedSecrets.h"
#include "ui/BusyIndicator.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>

namespace lsn::authoring {

// Connects the window's publishing actions to the objects that do the work: the handlers are thin
// and pass on to the publish commands, the player launcher or a modal batch form.
// createPublishActions has to run before the rest, because addPublishItems looks its actions up by
// name and the other handlers dereference publish_. The host callbacks lead back into the window
// for opening and saving, and saveCopyTo writes the lesson to a second path. Members are destroyed
// in reverse order, so the commands go before the launcher and dialogs they were built with.
struct PublishParts
{
    // Stays null when the environment brings its own dialogs; those are then reached through the
    // raw pointer below and not deleted here.
    std::unique_ptr<PublishDialogs> ownDialogs;
    PublishDialogs* dialogs = nullptr;
    std::unique_ptr<PlayerLauncher> launcher;
    std::unique_ptr<PublishCommands> commands;
};

void TmainForm::createPublishActions()
{
    publish_ = std::make_shared<PublishParts>();
    if (!env_.publishDialogs)
        publish_->ownDialogs = std::make_unique<QtPublishDialogs>(this);
    publish_->dialogs = env_.publishDialogs ? env_.publishDialogs : publish_->ownDialogs.get();
    // An empty programFolder means the folder of the running executable.
    const QString folder =
        env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.programFolder;
    publish_->launcher =
        std::make_unique<PlayerLauncher>(settings_.store(), *prompter_, *dialogs_, folder);

    PublishHost host;
    // The callbacks ask the window at the moment of the call, so a name changed by a later save is
    // seen.
    host.fileName = [this] { return files_.fileName(); };
    // Looks at the page on the canvas and not at the whole document; that page needs an event
    // stream when this is called.
    host.pageHasEvents = [this] { return canvas().page()->EventStream->size() > 0; };
    host.save = [this] { return saveCourseware(); };
    host.open = [this] { openClicked(); };
    host.saveDocumentTo = [this](const QString& path) { return saveTo(path); };
    host.saveCopyTo = [this](const QString& path) { return saveCopyTo(path); };
    host.busy = busy_;
    publish_->commands = std::make_unique<PublishCommands>(std::move(host), *prompter_, *dialogs_,
                                                           *publish_->launcher);

    makeAction(QStringLiteral("actCoursewareProperty"), QStringLiteral("课件属性..."),
               [this] { editDocumentProperties(); });
    QAction* compile =
        makeAction(QStringLiteral("actPublish"), QStringLiteral("另存为Lumo平台课件..."),
                   [this] { compilePlatformCopy(); });
    // Tool buttons show the icon text, so the bar gets the short caption while the menu keeps the
    // long one.
    compile->setIconText(QStringLiteral("编译"));
    makeAction(QStringLiteral("N28"), QStringLiteral("Lumo平台课件批量转换"),
               [this] { batchConvert(); });
    makeAction(QStringLiteral("actCompileExe"), QStringLiteral("另存为可执行课件..."),
               [this] { compileExe(); });
    makeAction(QStringLiteral("actPlay"), QStringLiteral("播放"), [this] { playCourseware(); });
}

void TmainForm::addPublishItems(QMenu* fileMenu)
{
    fileMenu->addAction(action(QStringLiteral("actCoursewareProperty")));
    fileMenu->addSeparator();
    fileMenu->addAction(action(QStringLiteral("actPublish")));
    fileMenu->addAction(action(QStringLiteral("actCompileExe")));
    fileMenu->addAction(action(QStringLiteral("N28")));
    fileMenu->addSeparator();
    fileMenu->addAction(action(QStringLiteral("actPlay")));
    // createToolBars gives the bar this object name. If the bar does not exist yet, the menu is
    // still filled and the two buttons are left out.
    if (auto* top = findChild<QToolBar*>(QStringLiteral("panelToolbarTop"))) {
        top->addAction(action(QStringLiteral("actPublish")));
        top->addAction(action(QStringLiteral("actPlay")));
    }
}

// The password is the document's: the next save writes its digest. The
// setting keeps it sealed for as long as the program runs.
void TmainForm::editDocumentProperties()
{
    DocumentProperties current;
    current.fileName = files_.fileName();
    current.pageCount = document_->count();
    current.password = files_.password();
    // A dialog that returns no value changes nothing. Otherwise the password alone is taken back;
    // the file name and page count are there to be shown.
    const auto edited = publish_->dialogs->editProperties(current);
    if (!edited)
        return;
    // Set before rememberDocumentPassword, which reads the password back from files_.
    files_.setPassword(edited->password);
    rememberDocumentPassword();
}

void TmainForm::rememberDocumentPassword()
{
    ProtectedSecrets(settings_.store()).store(QStringLiteral("Password"), files_.password());
}

bool TmainForm::compilePlatformCopy()
{
    return publish_->commands->compile();
}

void TmainForm::batchConvert()
{
    // The form lives for the length of exec, and the progress bar passed to it may be null.
    TBatchlsn2lsnpForm form(*publish_->dialogs, *prompter_, busy_, progressPanel(), this);
    form.exec();
}

bool TmainForm::compileExe()
{
    return publish_->commands->compileExe();
}

bool TmainForm::playCourseware()
{
    return publish_->launcher->play(files_.fileName());
}

bool TmainForm::handToPlayer(const QString& text)
{
    return publish_->launcher->handToPlayer(text);
}

PlayerLauncher& TmainForm::playerLauncher()
{
    return *publish_->launcher;
}

QProgressBar* TmainForm::progressPanel() const
{
    // Index 5 needs at least six panels. With fewer, or with another kind of widget in that place,
    // the result is null and callers must allow for it.
    return statusPanels_.size() > 5 ? qobject_cast<QProgressBar*>(statusPanels_[5]) : nullptr;
}

// The lesson as a save would write it, to a file that stays someone else's:
// the document keeps its own name, and its recording journal stays until
// the document itself is saved.
bool TmainForm::saveCopyTo(const QString& path)
{
    // Read before stop() changes the answer; the end of the method needs it to know whether to
    // start again.
    const bool wasRecording = session_->isRecording();
    if (wasRecording)
        session_->stop();
    canvas().commitPendingEdits();
    view_->refresh();
    // Taken before the save and given back after it, so the document keeps its name whatever the
    // save does to it.
    const QString ownName = files_.fileName();
    bool saved = false;
    {
        // The scope closes with the inner block, so the busy sign is gone before recording starts
        // again.
        const BusyIndicator::Scope busy(busy_);
        // The page on the canvas has to be stored in the document before containers() is handed to
        // the save, or the copy would miss its latest state.
        pageCommands_->storeCurrentPage();
        saved = files_.save(path, document_->containers(), canvasProperty_);
    }
    // Runs after a failed save too, as does the restart of the recording below.
    files_.adoptFileName(ownName);
    if (wasRecording)
        session_->start();
    updateActions();
    return saved;
}

} // namespace lsn::authoring
