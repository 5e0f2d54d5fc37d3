#pragma once

#include <QString>
#include <functional>

class QProgressBar;

namespace lsn {
class EditorDialogs;
class BusyIndicator;
class Prompter;
} // namespace lsn

namespace lsn::authoring {

class PlayerLauncher;

// What the export commands need from the window that holds the lesson.
struct PublishHost
{
    std::function<QString()> fileName; // the lesson's file; empty when it has none
    std::function<bool()> pageHasEvents;
    std::function<bool()> save; // the save command (asks for a name when there is none)
    std::function<void()> open; // the open command
    // Writes the lesson to its own file, as the save command does.
    std::function<bool(const QString&)> saveDocumentTo;
    // Writes the lesson to another file that does not become the lesson's.
    std::function<bool(const QString&)> saveCopyTo;
    BusyIndicator* busy = nullptr;
};

// "编译" (the platform copy of the lesson) and "另存为可执行课件..." (the
// player with the lesson appended).
class PublishCommands
{
public:
    static QString platformCopyFilter(); // "(Lumo平台网络文件)*.lsnp"
    static QString exeFilter();          // "All Lumo可执行课件(*.exe)"
    static QString saveFirstText();      // "Lumo课件不存在，请保存。"
    static QString openQuestion();       // "Lumo课件不存在，是否打开？"
    static QString publishedText();      // "Lumo平台网络课件发布成功。"
    static QString publishFailedText();
    static QString exeFailedText();

    // `path` with `.suffix` added when it has no suffix of its own.
    static QString withDefaultSuffix(const QString& path, const QString& suffix);
    // The name the self-playing export proposes for the lesson `fileName`.
    static QString proposedExeName(const QString& fileName);
    // The lesson file that goes with the program `exePath`: lesson.exe and
    // lesson go with lesson.lsn.
    static QString coursewareNameFor(const QString& exePath);

    PublishCommands(PublishHost host, Prompter& prompter, EditorDialogs& dialogs,
                    PlayerLauncher& launcher);

    // "编译": true when a platform copy was written.
    bool compile();
    // "另存为可执行课件...": true when the program was written.
    bool compileExe();

private:
    PublishHost host_;
    Prompter& prompter_;
    EditorDialogs& dialogs_;
    PlayerLauncher& launcher_;
};

} // namespace lsn::authoring
