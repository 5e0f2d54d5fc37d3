/*
 * Stacks small notice windows upwards from the bottom-right corner of the owner's screen.
 * showNotice() decides whether the stack starts afresh, puts a new window in the next slot and
 * arms its timer. Windows delete themselves once closed, so the popup holds them through
 * QPointers. count_ is the index of the next slot and includes notices already gone, so it is
 * reset together with notices_.
 */
#include "ui/NoticePopup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lsn {

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 6;
} // namespace

NoticeWindow::NoticeWindow(const QString& title, const QString& text, QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("noticeWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Whichever way the notice closes, Qt then deletes it, so nobody holding a pointer to it may
    // delete it or keep it unguarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral(
        "#noticeWindow { border: 1px solid #3169c6; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #e6eefc, stop:1 #c4d6f6); }"
        "#noticeTitle { color: #ffffff; background: #3169c6; font-weight: bold; padding: 3px 6px; }"
        "#noticeText { color: #102040; padding: 6px 10px; }"
        "#noticeClose { color: #ffffff; background: transparent; border: none; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    auto* heading = new QLabel(title, bar);
    heading->setObjectName(QStringLiteral("noticeTitle"));
    barLayout->addWidget(heading, 1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    barLayout->addWidget(close);
    bar->setStyleSheet(QStringLiteral("background: #3169c6;"));
    layout->addWidget(bar);

    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("noticeText"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(text_, 1);

    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

QString NoticeWindow::text() const
{
    return text_->text();
}

void NoticeWindow::mousePressEvent(QMouseEvent*)
{
    // Presses on the plain labels are not handled there and propagate to the frame. The close
    // button takes its own presses, which is why it has a separate connection.
    close();
}

NoticePopup::NoticePopup(const QString& title, QWidget* owner)
    : QObject(owner), title_(title), owner_(owner)
{}

NoticePopup::~NoticePopup()
{
    // The windows are children of the owner, not of this object, so they would stay open if the
    // popup alone were destroyed.
    closeAll();
}

void NoticePopup::showNotice(const QString& text)
{
    // The stack's windows may all have gone (closed or timed out): the next
    // notice starts a fresh stack at the bottom.
    if (openNotices().empty()) {
        notices_.clear();
        count_ = 0;
    }
    // The fifth notice in a row closes what is left of slots 0 to 3 and takes slot 0. A slot freed
    // by an early close is not reused while another notice is still open.
    if (count_ >= kStackLimit)
        closeAll();
    auto* notice = new NoticeWindow(title_, text, owner_);
    notice->setGeometry(slot(count_));
    notices_.emplace_back(notice);
    ++count_;
    notice->show();
    // The whole stack comes up with it: the owner may have been raised over
    // the older notices in between (a command from another program).
    for (NoticeWindow* open : openNotices())
        open->raise();
    // The notice is the timer's context object, so nothing is called if it was deleted first. A
    // later setLifetimeMs() does not affect it.
    if (lifetimeMs_ > 0)
        QTimer::singleShot(lifetimeMs_, notice, &QWidget::close);
}

void NoticePopup::closeAll()
{
    for (const QPointer<NoticeWindow>& pointer : notices_) {
        if (NoticeWindow* notice = pointer.data())
            notice->close();
    }
    notices_.clear();
    count_ = 0;
}

std::vector<NoticeWindow*> NoticePopup::openNotices() const
{
    std::vector<NoticeWindow*> open;
    for (const QPointer<NoticeWindow>& pointer : notices_) {
        NoticeWindow* notice = pointer.data();
        // A closed window exists until its deferred deletion runs, so a non-null pointer alone
        // does not mean the notice is still open.
        if (notice != nullptr && notice->isVisible())
            open.push_back(notice);
    }
    return open;
}

QStringList NoticePopup::openTexts() const
{
    QStringList texts;
    for (const NoticeWindow* notice : openNotices())
        texts << notice->text();
    return texts;
}

// Slot 0 sits in the bottom-right corner of the owner's screen, each
// further one above the one before.
QRect NoticePopup::slot(int index) const
{
    const QScreen* screen =
        owner_ && owner_->screen() ? owner_->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = NoticeWindow::kSize;
    const int left = area.right() + 1 - kMargin - size.width();
    // QRect::bottom() is one less than y + height, hence the + 1. In the 1024x768 fallback, slot 0
    // has its top at 768 - 8 - 116 = 644 and slot 1 at 522, leaving a gap of 6.
    const int top = area.bottom() + 1 - kMargin - (index + 1) * size.height() - index * kGap;
    return QRect(QPoint(left, top), size);
}

} // namespace lsn
