#include "apps/authoring/StartupRules.h"

#include "core/prompt/Prompter.h"
#include "os/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace lsn::authoring {

QString applicationTitle()
{
    return QCoreApplication::translate("StartupRules", "Lumo课件制作平台");
}

QString windowTitle(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int n = parts.value(i).toInt(&ok);
        numbers << QString::number(ok ? n : 0);
    }
    return applicationTitle() + QLatin1Char('V') + numbers.join(QLatin1Char('.'));
}

EditorCommandLine decideEditorCommandLine(const QString& argument, const QString& version)
{
    EditorCommandLine decision;
    const QString a = argument.trimmed();
    const auto finish = [&](int code) {
        decision.run = false;
        decision.exitCode = code;
        return decision;
    };
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
        decision.output = QStringLiteral(
            "Usage: lsnProject [FILE]\n"
            "Records handwritten lessons with voice. FILE is a courseware to open for\n"
            "editing; a name that does not exist yet is where the first save writes.\n"
            "One editor runs per user.\n"
            "\n"
            "  -h, --help     show this help and exit\n"
            "  --version      show the version and exit\n");
        return finish(0);
    }
    if (a == QLatin1String("--version")) {
        decision.output = QStringLiteral("lsnProject %1\n").arg(version);
        return finish(0);
    }
    // A mistyped option would otherwise become the name the lesson is saved
    // under; a file of such a name is still opened.
    if (a.startsWith(QLatin1Char('-')) && !QFileInfo::exists(a)) {
        decision.errorOutput = QStringLiteral("lsnProject: unknown option: %1\n"
                                              "Try 'lsnProject --help'.\n")
                                   .arg(a);
        return finish(2);
    }
    return decision;
}

QString secondInstanceText()
{
    return QCoreApplication::translate("StartupRules", "请不要重复打开(Lumo课件制作平台) ^_^");
}

bool claimOnlyInstance(SingleInstance& instance, Prompter& prompter)
{
    switch (instance.tryAcquire()) {
    case SingleInstance::Result::Acquired:
        return true;
    case SingleInstance::Result::HeldByAnother:
        prompter.showMessage(secondInstanceText(), MessageIcon::Warning);
        return false;
    case SingleInstance::Result::Failed:
        // Without a runtime folder there is nowhere to keep the lock: one
        // editor more is better than none.
        break;
    }
    return true;
}

} // namespace lsn::authoring
