#pragma once

#include "net/http/HttpTransport.h"

#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

class QLabel;
class QProgressBar;

namespace lsn::player {

// The modal window that brings one file from the web while the user waits:
// a moving bar, the share that has come and how fast, and a way to give up.
// It closes by itself (accepted) once the whole answer is in; a failed
// transfer stays shown with what went wrong until the user closes it, and
// then nothing was received.
class WebDownloadWindow : public QDialog
{
    Q_OBJECT
public:
    // The transfer gives up after this long without a byte.
    static constexpr std::chrono::milliseconds kQuietLimit{15000};

    WebDownloadWindow(net::HttpTransport& transport, QUrl address, QWidget* parent = nullptr);
    ~WebDownloadWindow() override;

    // Shows the window modally until the file is in or the user gives up;
    // the file's bytes, empty unless it came whole.
    QByteArray run();
    // What has come so far once it came whole; empty otherwise.
    const QByteArray& received() const { return received_; }
    QString progressText() const;

    // "%f%% , <speed>/s , <time left>" as the window shows it.
    static QString progressLine(qint64 done, qint64 total, double bytesPerSecond);
    static QString sizeText(double bytes);
    static QString timeLeftText(qint64 seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void start();
    void progressed(qint64 done, qint64 total);
    void finished();

    net::HttpTransport& transport_;
    QUrl address_;
    QBuffer sink_;
    QByteArray received_;
    QPointer<net::HttpReply> reply_;
    QElapsedTimer clock_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPoint grab_;
    bool started_ = false;
};

} // namespace lsn::player
