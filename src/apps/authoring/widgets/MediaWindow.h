#pragma once

#include <QFrame>
#include <QTimer>
#include <functional>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QMenu;
class QToolButton;

namespace lsn::authoring {

// A media object on the page being recorded: its file's name as the hint,
// a play/stop button and the time as "mm:ss / mm:ss". Its menu inserts the
// play and pause cues (counted in parentheses) and deletes it. The window
// only shows and plays; what it does to the page goes through the callbacks.
class MediaWindow : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{180, 28};

    // Coloured the inverse of `pageColor`, so that it stands out on the page.
    MediaWindow(quint16 id, const QString& path, const QString& name, QColor pageColor,
                QWidget* parent);
    ~MediaWindow() override;

    quint16 id() const { return id_; }
    QString timeText() const;
    // The length of the file in milliseconds (0 until the player knows it).
    qint64 lengthMs() const { return lengthMs_; }
    bool isPlaying() const;

    void play();
    void stop();
    // The cue counters shown in the menu.
    void setCounts(int plays, int pauses);
    // The menu, rebuilt with the counters and whether cues may be inserted.
    QMenu* menu(bool canCue);

    // "插入播放指令" (1) and "插入暂停指令" (2): true when the cue was
    // recorded, upon which the window plays or stops.
    std::function<bool(quint8 action)> insertCue;
    std::function<void()> deleteRequested;
    // Asked before each menu: whether the page is recording.
    std::function<bool()> recording;
    // The window was dragged to a new place.
    std::function<void(QPoint)> moved;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showTime();
    void cue(quint8 action);

    quint16 id_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QToolButton* button_;
    QLabel* time_;
    QMenu* menu_;
    QTimer timer_;
    qint64 lengthMs_ = 0;
    int plays_ = 0;
    int pauses_ = 0;
    QPoint grabbedAt_;
    bool dragging_ = false;
};

// Milliseconds as "mm:ss" (minutes go past 59).
QString minutesSeconds(qint64 ms);

} // namespace lsn::authoring
