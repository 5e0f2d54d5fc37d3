#include "apps/player/components/PlayerHost.h"

#include <QAction>

namespace lsn::player {

QAction* makePlayerAction(QObject* owner, const QString& name, const QString& text,
                          std::function<void()> slot)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, owner, [slot = std::move(slot)] { slot(); });
    return action;
}

} // namespace lsn::player
