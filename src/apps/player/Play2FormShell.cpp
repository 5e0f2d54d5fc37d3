// The shell around the page: the busy indicator, the canvas-size panel, the
// notice pop-up, the help menu's links and the keys of the note tools.
#include "apps/player/HelpLinks.h"
#include "apps/player/Play2Form.h"
#include "apps/player/PlayerKeys.h"
#include "apps/player/widgets/ScreenLock.h"
#include "ui/BusyIndicator.h"
#include "ui/NoticePopup.h"
#include "ui/objects/ObjectServices.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace lsn::player {

void TPlay2Form::createShell(QMenu* help)
{
    busy_ = new BusyIndicator(this);
    notices_ = new NoticePopup(displayTitle(), this);

    canvasSize_ = new QLabel(statusBar());
    canvasSize_->setObjectName(QStringLiteral("RzLabelCanvasSize"));
    canvasSize_->setMinimumWidth(90);
    canvasSize_->setAlignment(Qt::AlignCenter);
    canvasSize_->setFrameShape(QFrame::StyledPanel);
    // On the left: notices pop up in the bottom-right corner of the screen.
    statusBar()->addWidget(canvasSize_);
    PlaybackBridge& bridge_ = session_->bridge();
    connect(&bridge_, &PlaybackBridge::pageStartingReported, this, &TPlay2Form::showCanvasSize);

    // The links go through the same opener as the links on a page, so the
    // locked screen refuses them alike.
    const ObjectServices opener =
        ObjectServices::desktop(prompter_, [this] { return lock_ && lock_->isLocked(); });
    const std::vector<HelpLink> links = helpLinks(HelpAddresses::fromBuild());
    for (const HelpLink& link : links) {
        auto* item = new QAction(link.text, this);
        item->setObjectName(link.name);
        connect(item, &QAction::triggered, this, [opener, url = link.url] { opener.open(url); });
        help->insertAction(actAbout_, item);
    }
    if (!links.empty())
        help->insertSeparator(actAbout_);
}

// Timed set-up of a page shows its canvas as width + "x" + height.
void TPlay2Form::showCanvasSize(QSize size, bool timed)
{
    if (timed)
        canvasSize_->setText(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

void TPlay2Form::showNotice(const QString& text)
{
    trace(QStringLiteral("notice %1").arg(text));
    notices_->showNotice(text);
}

// The note tools' keys (kPlayerKeys: the pencil widths, the area eraser,
// the colour box, paste). The window takes them before any control does, so
// the section list or a button never eats them, and hands them to whoever
// serves the note tools.
bool TPlay2Form::routeToolKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    std::optional<PlayerKey> command;
    if (held == Qt::ControlModifier) {
        command = playerKeyFor(QKeyCombination(Qt::ControlModifier, Qt::Key(event->key())));
    } else if (held == Qt::NoModifier && event->text().size() == 1) {
        // By the character typed, so that Shift+E stays out of the tools.
        const QChar c = event->text().front();
        if (c.isDigit() || c.isLower())
            command = playerKeyFor(QKeyCombination(Qt::Key(c.toUpper().unicode())));
    }
    const bool toolKey = command == PlayerKey::PencilWidth || command == PlayerKey::AreaEraser ||
                         command == PlayerKey::ColorBox || command == PlayerKey::Paste;
    if (!toolKey)
        return false;
    emit toolKeyPressed(event->keyCombination());
    return true;
}

} // namespace lsn::player
