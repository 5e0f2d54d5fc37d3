#include "apps/player/web/WebUploadWindow.h"

#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lsn::player {

WebUploadWindow::Upload WebUploadWindow::chatPicture(const net::HttpTransport& transport,
                                                     const QString& key, const QString& classId,
                                                     const QString& filePath)
{
    QUrl address = transport.platformUrl();
    QString base = address.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    address.setPath(base + QStringLiteral("/online/atta"));
    return {address, net::FormFields{{QStringLiteral("k"), key}, {QStringLiteral("cid"), classId}},
            QStringLiteral("data"), filePath};
}

WebUploadWindow::WebUploadWindow(net::HttpTransport& transport, Prompter& prompter, Upload upload,
                                 QWidget* parent)
    : QDialog(parent), transport_(transport), prompter_(prompter), upload_(std::move(upload)),
      file_(upload_.filePath)
{
    setWindowTitle(QCoreApplication::translate("WebUploadWindow", "正在发送，请稍后..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
    label_ = new QLabel(QStringLiteral("0.0%"), this);
    layout->addWidget(label_);
    auto* cancel = new QPushButton(QCoreApplication::translate("WebUploadWindow", "取消"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

WebUploadWindow::~WebUploadWindow()
{
    // The reply reads file_: it goes first.
    delete reply_.data();
}

QString WebUploadWindow::run()
{
    exec();
    return answer_;
}

QString WebUploadWindow::progressText() const
{
    return label_->text();
}

QString WebUploadWindow::itemName() const
{
    return QFileInfo(upload_.filePath).fileName();
}

void WebUploadWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once the window is up, so that it is what the user sees while the
    // transfer starts.
    if (!std::exchange(started_, true))
        QTimer::singleShot(20, this, &WebUploadWindow::start);
}

void WebUploadWindow::start()
{
    if (reply_ || ending_)
        return;
    if (!file_.open(QIODevice::ReadOnly)) {
        ending_ = true;
        prompter_.showMessage(itemName() +
                                  QCoreApplication::translate("WebUploadWindow", "上传失败(") +
                                  file_.errorString() + QStringLiteral(")。"),
                              MessageIcon::Warning);
        reject();
        return;
    }
    const net::UploadFile part{upload_.fileField, itemName(), &file_};
    net::HttpReply* reply = transport_.postMultipart(upload_.address, upload_.fields, part);
    reply->setParent(this);
    reply_ = reply;
    connect(reply, &net::HttpReply::progress, this, [this](qint64 done, qint64 total) {
        if (total <= 0)
            return;
        const double percent = double(done) / double(total) * 100.0;
        label_->setText(QString::asprintf("%f%%", percent));
        bar_->setValue(int(percent));
    });
    connect(reply, &net::HttpReply::finished, this, &WebUploadWindow::finished);
}

void WebUploadWindow::finished()
{
    net::HttpReply* reply = std::exchange(reply_, nullptr).data();
    if (!reply)
        return;
    reply->deleteLater();
    file_.close();
    ending_ = true;
    const net::HttpResult& result = reply->result();
    if (result.ok) {
        sent_ = true;
        answer_ = QString::fromUtf8(result.body);
        prompter_.showMessage(itemName() +
                                  QCoreApplication::translate("WebUploadWindow", "发送完毕。"),
                              MessageIcon::Information);
        accept();
        return;
    }
    if (result.failure == net::HttpResult::Failure::Cancelled) {
        prompter_.showMessage(itemName() +
                                  QCoreApplication::translate("WebUploadWindow", "上传已取消。"),
                              MessageIcon::Warning);
    } else {
        prompter_.showMessage(itemName() +
                                  QCoreApplication::translate("WebUploadWindow", "上传失败(") +
                                  result.error + QStringLiteral(")。"),
                              MessageIcon::Warning);
    }
    reject();
}

void WebUploadWindow::done(int result)
{
    // Closing stops the transfer, and says so.
    if (net::HttpReply* reply = reply_.data()) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->cancel();
        reply->deleteLater();
        file_.close();
        ending_ = true;
        prompter_.showMessage(itemName() +
                                  QCoreApplication::translate("WebUploadWindow", "上传已取消。"),
                              MessageIcon::Warning);
    }
    ending_ = true;
    QDialog::done(result);
}

} // namespace lsn::player
