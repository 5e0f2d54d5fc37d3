#pragma once

#include "apps/player/FileChooser.h"
#include "apps/player/Play2Form.h"
#include "os/UserFoldersGuard.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace lsn::test {

// File dialogs answered from a script; an unscripted one is cancelled.
class ScriptedFiles : public player::FileChooser
{
public:
    QString openFile(const QString& caption, const QStringList& filters) override;
    QString saveFile(const QString& caption, const QString& proposedName,
                     const QStringList& filters) override;
    QString chooseFolder(const QString& caption) override;

    std::deque<QString> answers;
    QStringList captions;
    QStringList proposedNames;
    std::vector<QStringList> filters;

private:
    QString next();
};

// Page events: `records` pen points `stepMs` apart, stamped with the second
// they fall in, as the recorder writes them.
QByteArray penEvents(int records, int stepMs);

// Silent voice of `seconds` whole seconds (the window plays it on a silent
// output that keeps time).
QByteArray voice(int seconds);

void pump(int ms);

// A player window over private folders, a scripted prompter and file
// dialogs, and a silent output.
struct PlayerFixture
{
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>(Prompter&)>;
    // A silent output that keeps time, unless `makeOutput` says otherwise.
    // `webTimeouts`: how long a web lesson's requests may stall.
    explicit PlayerFixture(bool listen = false, OutputFactory makeOutput = {},
                           net::WebLessonTimeouts webTimeouts = {});
    ~PlayerFixture();

    UserFoldersGuard folders;
    TempDir dir;
    ScriptedPrompter prompter;
    ScriptedFiles files;
    QString program; // a plain player program file (trailer 0)
    std::unique_ptr<player::TPlay2Form> window;

    QAction* action(const char* name) const;
    QStringList messageTexts() const;
    // The notices open in the window's notice pop-up, oldest first.
    QStringList noticeTexts() const;
};

} // namespace lsn::test
