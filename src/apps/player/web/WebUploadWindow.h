#pragma once

#include "net/http/FormFields.h"
#include "net/http/HttpTransport.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QUrl>

class QLabel;
class QProgressBar;

namespace lsn {
class Prompter;
}

namespace lsn::player {

// The modal window that sends one file to the platform as a multipart form
// while the user waits: the share sent so far, and a way to give up. It
// says how the transfer ended (sent, failed with why, given up) and closes;
// closing it stops the transfer.
class WebUploadWindow : public QDialog
{
    Q_OBJECT
public:
    struct Upload
    {
        QUrl address;
        net::FormFields fields;
        QString fileField;
        QString filePath;
    };
    // A picture sent into a live class's chat: the file as `data` with the
    // key and the class to "/online/atta" on the platform.
    static Upload chatPicture(const net::HttpTransport& transport, const QString& key,
                              const QString& classId, const QString& filePath);

    WebUploadWindow(net::HttpTransport& transport, Prompter& prompter, Upload upload,
                    QWidget* parent = nullptr);
    ~WebUploadWindow() override;

    // Shows the window modally until the transfer ends or the user gives
    // up; the platform's answer as text, empty unless it was sent.
    QString run();
    bool sent() const { return sent_; }
    QString progressText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void start();
    void finished();
    QString itemName() const;

    net::HttpTransport& transport_;
    Prompter& prompter_;
    Upload upload_;
    QFile file_;
    QPointer<net::HttpReply> reply_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QString answer_;
    bool started_ = false;
    bool sent_ = false;
    bool ending_ = false;
};

} // namespace lsn::player
