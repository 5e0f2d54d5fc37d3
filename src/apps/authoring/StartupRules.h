#pragma once

#include <QString>

namespace lsn {
class Prompter;
class SingleInstance;
} // namespace lsn

namespace lsn::authoring {

// "Lumo课件制作平台".
QString applicationTitle();
// The window title: the application title, "V" and the program's version
// as four numbers ("0.1.0" reads "0.1.0.0").
QString windowTitle(const QString& version);

// One editor per user: true when `instance` is taken; otherwise the warning
// was shown and the program is to end.
bool claimOnlyInstance(SingleInstance& instance, Prompter& prompter);
QString secondInstanceText();

// What the editor does with its first argument before any window (or
// display) exists: run, or print help or the version (or say that an
// option is unknown) and end.
struct EditorCommandLine
{
    bool run = true;
    int exitCode = 0;
    QString output;      // for standard output
    QString errorOutput; // for standard error
};
EditorCommandLine decideEditorCommandLine(const QString& argument, const QString& version);

} // namespace lsn::authoring
