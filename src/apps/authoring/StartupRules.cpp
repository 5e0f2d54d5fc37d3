/*
 * Builds the title texts and decides at start-up whether this process may go on as the editor.
 * Only a lock held by another instance refuses, after a warning.
 */
#include "apps/authoring/StartupRules.h"

#include "core/prompt/Prompter.h"
#include "os/SingleInstance.h"

#include <QStringList>

namespace lsn::authoring {

QString applicationTitle()
{
    return QStringLiteral("Lumo课件制作平台");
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

QString secondInstanceText()
{
    return QStringLiteral("请不要重复打开(Lumo课件制作平台) ^_^");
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
