#include "apps/player/widgets/StartScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::player {

StartScreen::StartScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startScreen"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch(2);
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    outer->addLayout(column);
    outer->addStretch(3);

    auto* open = new QPushButton(QCoreApplication::translate("StartScreen", "打开课件"), this);
    open->setObjectName(QStringLiteral("startOpenButton"));
    open->setMinimumSize(160, 40);
    QFont bigger = open->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    open->setFont(bigger);
    connect(open, &QPushButton::clicked, this, &StartScreen::openRequested);
    column->addWidget(open, 0, Qt::AlignHCenter);

    auto* hint = new QLabel(
        QCoreApplication::translate("StartScreen", "将课件拖到这里，或按 Ctrl+O 打开"), this);
    hint->setObjectName(QStringLiteral("startHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hint, 0, Qt::AlignHCenter);

    column->addSpacing(16);
    recentHeading_ = new QLabel(QCoreApplication::translate("StartScreen", "最近打开"), this);
    recentHeading_->setObjectName(QStringLiteral("startRecentHeading"));
    QFont bold = recentHeading_->font();
    bold.setBold(true);
    recentHeading_->setFont(bold);
    column->addWidget(recentHeading_, 0, Qt::AlignHCenter);
    entries_ = new QVBoxLayout();
    entries_->setSpacing(2);
    column->addLayout(entries_);
    setRecentFiles({});

    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

void StartScreen::setRecentFiles(const QStringList& paths)
{
    recent_ = paths;
    // takeAt returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both are deleted; otherwise the old buttons would stay on screen.
    while (QLayoutItem* item = entries_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // The name first: that is what the user looks for; the folder tells
        // two lessons of the same name apart.
        auto* entry = new QPushButton(file.fileName() + QStringLiteral("  —  ") +
                                          QDir::toNativeSeparators(file.path()),
                                      this);
        entry->setObjectName(QStringLiteral("startRecentEntry"));
        entry->setFlat(true);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
        // The path is captured by value, so the entry sends the string it was given, not the
        // native form shown in its label.
        connect(entry, &QPushButton::clicked, this, [this, path] { emit recentChosen(path); });
        entries_->addWidget(entry, 0, Qt::AlignHCenter);
    }
    recentHeading_->setVisible(!paths.isEmpty());
}

bool StartScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's rect already has the new size when the event arrives. The event is passed on,
    // so the parent still handles its own resize.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace lsn::player
