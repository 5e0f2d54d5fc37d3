#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;

namespace lsn {

// One notice: a small borderless window that stays on top, with the
// program's title, the text and a close button. A click anywhere closes it;
// it also goes by itself after its lifetime.
class NoticeWindow : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{280, 116};

    NoticeWindow(const QString& title, const QString& text, QWidget* owner);

    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* text_ = nullptr;
};

// The notice pop-up of a main window: notices that do not stop the work
// (a feature not there yet, a missing driver) appear in the bottom-right
// corner of the screen, each above the one before. After four notices in a
// row the stack is closed and the count starts again, so a burst of notices
// never climbs up the screen.
class NoticePopup : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStackLimit = 4;
    static constexpr int kDefaultLifetimeMs = 10000;

    NoticePopup(const QString& title, QWidget* owner);
    ~NoticePopup() override;

    void showNotice(const QString& text);
    void closeAll();

    // How long a notice stays; 0 keeps it until it is clicked.
    void setLifetimeMs(int ms) { lifetimeMs_ = ms; }

    // Notices shown since the stack was last closed (0 to 4).
    int count() const { return count_; }
    // The open notices, oldest first.
    std::vector<NoticeWindow*> openNotices() const;
    QStringList openTexts() const;

private:
    QRect slot(int index) const;

    QString title_;
    QPointer<QWidget> owner_;
    std::vector<QPointer<NoticeWindow>> notices_;
    int count_ = 0;
    int lifetimeMs_ = kDefaultLifetimeMs;
};

} // namespace lsn
