// Handing the lesson on: its properties and password, the platform copy,
// the batch conversion, the self-playing program and the player.
#include "apps/authoring/PublishComponent.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/DocumentFiles.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/publish/Batchlsn2lsnpForm.h"
#include "apps/authoring/publish/PlayerLauncher.h"
#include "apps/authoring/publish/PublishCommands.h"
#include "apps/authoring/publish/PublishDialogs.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "os/ProtectedSecrets.h"
#include "ui/BusyIndicator.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>

namespace lsn::authoring {

PublishComponent::PublishComponent(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{
    if (!window_.dialogs)
        ownDialogs_ = std::make_unique<QtPublishDialogs>(context_.window);
    dialogs_ = window_.dialogs ? window_.dialogs : ownDialogs_.get();
    const QString folder = window_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                           : window_.programFolder;
    launcher_ = std::make_unique<PlayerLauncher>(context_.settings->store(), *context_.prompter,
                                                 *context_.dialogs, folder);

    PublishHost host;
    host.fileName = [this] { return window_.files->fileName(); };
    host.pageHasEvents = [this] {
        return context_.session->canvas().page()->EventStream->size() > 0;
    };
    host.save = [this] { return window_.save(); };
    host.open = [this] { window_.open(); };
    host.saveDocumentTo = [this](const QString& path) { return window_.saveDocumentTo(path); };
    host.saveCopyTo = [this](const QString& path) { return saveCopyTo(path); };
    host.busy = window_.busy;
    commands_ = std::make_unique<PublishCommands>(std::move(host), *context_.prompter,
                                                  *context_.dialogs, *launcher_);
}

PublishComponent::~PublishComponent() = default;

void PublishComponent::createActions()
{
    const auto& make = context_.addCommand;
    make(QStringLiteral("actCoursewareProperty"),
         QCoreApplication::translate("PublishComponent", "课件属性..."),
         [this] { editDocumentProperties(); });
    QAction* compile =
        make(QStringLiteral("actPublish"),
             QCoreApplication::translate("PublishComponent", "另存为Lumo平台课件..."),
             [this] { compilePlatformCopy(); });
    compile->setIconText(QCoreApplication::translate("PublishComponent", "编译"));
    make(QStringLiteral("N28"),
         QCoreApplication::translate("PublishComponent", "Lumo平台课件批量转换"),
         [this] { batchConvert(); });
    make(QStringLiteral("actCompileExe"),
         QCoreApplication::translate("PublishComponent", "另存为可执行课件..."),
         [this] { compileExe(); });
    make(QStringLiteral("actPlay"), QCoreApplication::translate("PublishComponent", "播放"),
         [this] { playCourseware(); });
}

void PublishComponent::addTo(QMenu* fileMenu, QToolBar* top)
{
    const auto& command = context_.command;
    fileMenu->addAction(command(QStringLiteral("actCoursewareProperty")));
    fileMenu->addSeparator();
    fileMenu->addAction(command(QStringLiteral("actPublish")));
    fileMenu->addAction(command(QStringLiteral("actCompileExe")));
    fileMenu->addAction(command(QStringLiteral("N28")));
    fileMenu->addSeparator();
    fileMenu->addAction(command(QStringLiteral("actPlay")));
    if (top) {
        top->addAction(command(QStringLiteral("actPublish")));
        top->addAction(command(QStringLiteral("actPlay")));
    }
}

// The password is the document's: the next save writes its digest. The
// setting keeps it sealed for as long as the program runs.
void PublishComponent::editDocumentProperties()
{
    DocumentProperties current;
    current.fileName = window_.files->fileName();
    current.pageCount = window_.document().count();
    current.password = window_.files->password();
    const auto edited = dialogs_->editProperties(current);
    if (!edited)
        return;
    window_.files->setPassword(edited->password);
    rememberDocumentPassword();
}

void PublishComponent::rememberDocumentPassword()
{
    ProtectedSecrets(context_.settings->store())
        .store(QStringLiteral("Password"), window_.files->password());
}

bool PublishComponent::compilePlatformCopy()
{
    return commands_->compile();
}

void PublishComponent::batchConvert()
{
    TBatchlsn2lsnpForm form(*dialogs_, *context_.prompter, window_.busy, window_.progressPanel(),
                            context_.window);
    form.exec();
}

bool PublishComponent::compileExe()
{
    return commands_->compileExe();
}

bool PublishComponent::playCourseware()
{
    return launcher_->play(window_.files->fileName());
}

bool PublishComponent::handToPlayer(const QString& text)
{
    return launcher_->handToPlayer(text);
}

// The lesson as a save would write it, to a file that stays someone else's:
// the document keeps its own name, and its recording journal stays until
// the document itself is saved.
bool PublishComponent::saveCopyTo(const QString& path)
{
    RecordingSession& session = *context_.session;
    const bool wasRecording = session.isRecording();
    if (wasRecording)
        session.stop();
    session.canvas().commitPendingEdits();
    context_.view->refresh();
    const QString ownName = window_.files->fileName();
    bool saved = false;
    {
        const BusyIndicator::Scope busy(window_.busy);
        window_.pageCommands().storeCurrentPage();
        saved = window_.files->save(path, window_.document().containers(), *window_.canvasProperty);
    }
    window_.files->adoptFileName(ownName);
    if (wasRecording)
        session.start();
    context_.commandsChanged();
    return saved;
}

} // namespace lsn::authoring
