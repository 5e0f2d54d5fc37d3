#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace lsn::player {

// What the window shows while no lesson is open: how to open or drop one,
// and the lessons opened last as entries to click. It lies over its parent
// and follows its size; drops fall through to the window.
class StartScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StartScreen(QWidget* parent);

    // Newest first; an empty list hides the heading as well.
    void setRecentFiles(const QStringList& paths);
    QStringList recentFiles() const { return recent_; }

signals:
    void openRequested();
    void recentChosen(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* recentHeading_ = nullptr;
    QVBoxLayout* entries_ = nullptr;
    QStringList recent_;
};

} // namespace lsn::player
