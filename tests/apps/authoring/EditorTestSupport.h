#pragma once

#include "apps/authoring/MainForm.h"
#include "apps/authoring/pages/PageDialogs.h"
#include "core/events/EventRecord.h"
#include "core/record/TickSource.h"
#include "os/UserFoldersGuard.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "ui/EditorDialogs.h"

#include <QPoint>
#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace lsn {
class MemoryStream;
}

namespace lsn::test {

// Points the sound client at a server that does not exist, once per
// process: the real capture then fails as it does without a microphone.
void useNoSoundServer();

// File dialogs answered from a script; an unscripted one is cancelled.
class ScriptedDialogs : public EditorDialogs
{
public:
    QString openFile(const QString& filter) override;
    QString saveFile(const QString& proposedName, const QString& filter) override;

    std::deque<QString> answers;
    QStringList filters;
    QStringList proposedNames;
};

// The page windows answered from scripts; an unscripted one is cancelled.
class ScriptedPageDialogs : public authoring::PageDialogs
{
public:
    std::optional<authoring::PageNameAnswer>
    askPageName(const authoring::PageNameRequest& request) override;
    std::optional<authoring::PageCanvasAnswer>
    askPageCanvas(const authoring::PageCanvasRequest& request) override;
    QString pictureFile(const QString& filter) override;
    QString coursewareFile(const QString& filter) override;
    std::optional<std::vector<int>> choosePages(const QStringList& names) override;

    std::deque<std::optional<authoring::PageNameAnswer>> names;
    std::deque<std::optional<authoring::PageCanvasAnswer>> canvases;
    std::deque<QString> files;
    std::deque<std::optional<std::vector<int>>> choices;

    std::vector<authoring::PageNameRequest> nameRequests;
    std::vector<authoring::PageCanvasRequest> canvasRequests;
    std::vector<QStringList> offeredPages;
};

std::vector<EventRecord> recordsOf(const MemoryStream& stream);
std::vector<int> kindsOf(const std::vector<EventRecord>& records);

// A left-button drag through `points` on `widget`, as the mouse sends it.
void drag(QWidget* widget, const std::vector<QPoint>& points);
void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

// An editor window over private folders, scripted dialogs and a virtual
// clock; the real capture finds no sound server.
struct EditorFixture
{
    EditorFixture();
    ~EditorFixture();
    // A new window in place of the one there is (which goes first).
    void openWindow();

    UserFoldersGuard folders;
    TempDir dir;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    ScriptedPageDialogs pageDialogs;
    ManualTickSource clock{5000};
    bool tabletKnown = true; // whether the system is said to know a stylus
    std::unique_ptr<authoring::TmainForm> window;

    QStringList messageTexts() const;
};

} // namespace lsn::test
