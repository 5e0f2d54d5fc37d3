#pragma once

#include "apps/authoring/EditorContext.h"

#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class QProgressBar;
class QToolBar;

namespace lsn {
class BusyIndicator;
} // namespace lsn

namespace lsn::authoring {

struct CanvasProperty;
class DocumentFiles;
class LessonDocument;
class PageCommands;
class PlayerLauncher;
class PublishCommands;
class PublishDialogs;

// Handing the lesson on, as a part of the editor window: its properties
// and password, the platform copy, the batch conversion, the self-playing
// program and the player. Its commands: actCoursewareProperty, actPublish,
// N28, actCompileExe, actPlay.
class PublishComponent : public QObject
{
    Q_OBJECT

public:
    // What it needs of the window besides the shared context.
    struct Window
    {
        DocumentFiles* files = nullptr;
        // Made after the component, so asked for when needed.
        std::function<LessonDocument&()> document;
        std::function<PageCommands&()> pageCommands;
        CanvasProperty* canvasProperty = nullptr;
        BusyIndicator* busy = nullptr;
        std::function<QProgressBar*()> progressPanel;
        std::function<bool()> save; // Ctrl+S
        std::function<void()> open; // the open command
        std::function<bool(const QString& path)> saveDocumentTo;
        PublishDialogs* dialogs = nullptr; // null: Qt dialogs
        QString programFolder;             // where the player is looked for
    };

    PublishComponent(EditorContext context, Window window, QObject* parent = nullptr);
    ~PublishComponent() override;

    // Makes the commands, in the window's table.
    void createActions();
    // Its items at the end of the file menu and on the top tool bar.
    void addTo(QMenu* fileMenu, QToolBar* top);

    void editDocumentProperties();
    void rememberDocumentPassword();
    bool compilePlatformCopy();
    void batchConvert();
    bool compileExe();
    bool playCourseware();
    bool handToPlayer(const QString& text);
    PlayerLauncher& playerLauncher() { return *launcher_; }

private:
    bool saveCopyTo(const QString& path);

    EditorContext context_;
    Window window_;
    std::unique_ptr<PublishDialogs> ownDialogs_;
    PublishDialogs* dialogs_ = nullptr;
    std::unique_ptr<PlayerLauncher> launcher_;
    std::unique_ptr<PublishCommands> commands_;
};

} // namespace lsn::authoring
