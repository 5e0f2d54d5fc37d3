#include "apps/authoring/slides/SlideControlBar.h"

#include "apps/authoring/slides/SlideShowControl.h"
#include "os/SettingsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace lsn::authoring {

SlideControlBar::SlideControlBar(SlideShowControl& slides, SettingsStore& settings, QWidget* area)
    : QFrame(area), slides_(slides)
{
    setObjectName(QStringLiteral("pptViewControlBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setCursor(Qt::SizeAllCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    const auto add = [&](const QString& name, const QString& text, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(hint);
        button->setCursor(Qt::ArrowCursor);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    connect(add(QStringLiteral("ButtonPPTNext"),
                QCoreApplication::translate("SlideControlBar", "下步"),
                QCoreApplication::translate("SlideControlBar", "下一步(快捷键回车)")),
            &QToolButton::clicked, &slides_, &SlideShowControl::nextStep);
    connect(add(QStringLiteral("ButtonPPTPrevious"),
                QCoreApplication::translate("SlideControlBar", "上步"),
                QCoreApplication::translate("SlideControlBar", "上一步")),
            &QToolButton::clicked, &slides_, &SlideShowControl::previousStep);

    QToolButton* menuButton = add(QStringLiteral("ButtonPPTMenu"),
                                  QCoreApplication::translate("SlideControlBar", "菜单"), {});
    menu_ = new QMenu(menuButton);
    menu_
        ->addAction(QCoreApplication::translate("SlideControlBar", "下一页"), &slides_,
                    &SlideShowControl::nextSlide)
        ->setObjectName(QStringLiteral("ButtonPPTPageDown"));
    menu_
        ->addAction(QCoreApplication::translate("SlideControlBar", "上一页"), &slides_,
                    &SlideShowControl::previousSlide)
        ->setObjectName(QStringLiteral("ButtonPPTPageUp"));
    slideMenu_ = menu_->addMenu(QCoreApplication::translate("SlideControlBar", "定位至幻灯片"));
    slideMenu_->setObjectName(QStringLiteral("pmLocation"));
    // Stored when toggled; nothing reads it, so it stays hidden.
    QAction* autoClear =
        menu_->addAction(QCoreApplication::translate("SlideControlBar", "幻灯片切换时自动清屏"));
    autoClear->setObjectName(QStringLiteral("pmLocationClearScreen"));
    autoClear->setCheckable(true);
    autoClear->setChecked(settings.flag(QStringLiteral("pmLocationClearScreen"), true));
    autoClear->setVisible(false);
    connect(autoClear, &QAction::toggled, this, [&settings](bool on) {
        settings.setFlag(QStringLiteral("pmLocationClearScreen"), on);
    });
    menuButton->setMenu(menu_);
    menuButton->setPopupMode(QToolButton::InstantPopup);

    connect(add(QStringLiteral("ButtonPPTClear"),
                QCoreApplication::translate("SlideControlBar", "清屏"),
                QCoreApplication::translate("SlideControlBar", "清屏(快捷键Esc)")),
            &QToolButton::clicked, this, &SlideControlBar::clearRequested);

    connect(&slides_, &SlideShowControl::slidesChanged, this, &SlideControlBar::slidesChanged);
    area->installEventFilter(this);
    hide();
}

QToolButton* SlideControlBar::button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

void SlideControlBar::slidesChanged(int count)
{
    if (count <= 0) {
        hide();
        return;
    }
    // Filled once per presentation: one item per slide, numbered from 1.
    if (filledFor_ != count) {
        // The items hold nothing but a number, so another presentation with the same slide count
        // can use them unchanged.
        slideMenu_->clear();
        for (int number = 1; number <= count; ++number)
            slideMenu_->addAction(QString::number(number), &slides_,
                                  [this, number] { slides_.goToSlide(number); });
        filledFor_ = count;
    }
    // The size must be settled before placing, because the corner position is worked out from it.
    adjustSize();
    if (!moved_)
        placeInCorner();
    show();
    raise();
}

void SlideControlBar::placeInCorner()
{
    const QWidget* area = parentWidget();
    if (!area)
        return;
    // In an area of 800 by 600 a bar of 200 by 30 goes to (588, 558). In an area too small for it
    // the bar starts at 0.
    move(std::max(0, area->width() - width() - 12), std::max(0, area->height() - height() - 12));
}

bool SlideControlBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !moved_)
        placeInCorner();
    return QFrame::eventFilter(watched, event);
}

void SlideControlBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        grabbedAt_ = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void SlideControlBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Moves the bar by the pointer's distance from the grabbed point, so that point stays under
    // the pointer. A bar at x 100, grabbed at 10 with the pointer now at 25, goes to 115.
    const QPoint to = mapToParent(event->position().toPoint() - grabbedAt_);
    const QWidget* area = parentWidget();
    move(std::clamp(to.x(), 0, std::max(0, area->width() - width())),
         std::clamp(to.y(), 0, std::max(0, area->height() - height())));
    // From here on neither a resize nor the next slide show puts the bar back in the corner.
    moved_ = true;
}

} // namespace lsn::authoring
