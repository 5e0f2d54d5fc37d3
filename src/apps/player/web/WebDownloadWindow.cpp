#include "apps/player/web/WebDownloadWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lsn::player {

WebDownloadWindow::WebDownloadWindow(net::HttpTransport& transport, QUrl address, QWidget* parent)
    : QDialog(parent), transport_(transport), address_(std::move(address))
{
    setWindowTitle(QCoreApplication::translate("WebDownloadWindow", "正在载入，请稍后..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // A bar that never fills: the window is alive while no byte comes.
    auto* moving = new QProgressBar(this);
    moving->setRange(0, 0);
    moving->setTextVisible(false);
    moving->setMaximumHeight(8);
    layout->addWidget(moving);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
    label_ = new QLabel(QStringLiteral("0.0%"), this);
    layout->addWidget(label_);
    auto* cancel = new QPushButton(QCoreApplication::translate("WebDownloadWindow", "取消"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    sink_.open(QIODevice::WriteOnly);
}

WebDownloadWindow::~WebDownloadWindow()
{
    // The reply writes into sink_: it goes first.
    delete reply_.data();
}

QByteArray WebDownloadWindow::run()
{
    exec();
    return received_;
}

QString WebDownloadWindow::progressText() const
{
    return label_->text();
}

void WebDownloadWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!std::exchange(started_, true))
        start();
}

void WebDownloadWindow::start()
{
    received_.clear();
    sink_.buffer().clear();
    sink_.seek(0);
    clock_.start();
    net::HttpReply* reply = transport_.getRange(address_, 0, -1, &sink_, kQuietLimit);
    reply->setParent(this);
    reply_ = reply;
    connect(reply, &net::HttpReply::progress, this, &WebDownloadWindow::progressed);
    connect(reply, &net::HttpReply::finished, this, &WebDownloadWindow::finished);
}

void WebDownloadWindow::progressed(qint64 done, qint64 total)
{
    const double seconds = double(std::max<qint64>(clock_.elapsed(), 1)) / 1000.0;
    label_->setText(progressLine(done, total, double(done) / seconds));
    if (total > 0)
        bar_->setValue(int(done * 100 / total));
}

void WebDownloadWindow::finished()
{
    net::HttpReply* reply = std::exchange(reply_, nullptr).data();
    if (!reply)
        return;
    reply->deleteLater();
    if (!reply->result().ok) {
        // Stays up with the reason; the caller gets nothing.
        label_->setText(QCoreApplication::translate("WebDownloadWindow", "载入失败(%1)")
                            .arg(reply->result().error));
        return;
    }
    received_ = sink_.data();
    progressed(received_.size(), received_.size());
    accept();
}

void WebDownloadWindow::done(int result)
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->cancel();
    }
    if (result != QDialog::Accepted)
        received_.clear();
    QDialog::done(result);
}

void WebDownloadWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        grab_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void WebDownloadWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The window has no title bar of its own to take hold of everywhere:
    // its body moves it.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - grab_);
    QDialog::mouseMoveEvent(event);
}

QString WebDownloadWindow::sizeText(double bytes)
{
    const QLocale english(QLocale::English);
    if (bytes < 1024.0)
        return english.toString(bytes, 'f', 2) + QStringLiteral(" b");
    if (bytes < 1024.0 * 1024.0)
        return english.toString(bytes / 1024.0, 'f', 2) + QStringLiteral(" Kb");
    return english.toString(bytes / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" Mb");
}

QString WebDownloadWindow::timeLeftText(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds % 86400 / 3600;
    QString text;
    if (days != 0)
        text += QStringLiteral("%1 d ").arg(days);
    if (days != 0 || hours != 0)
        text += QStringLiteral("%1 h ").arg(hours);
    return text + QStringLiteral("%1m%2s").arg(seconds % 3600 / 60).arg(seconds % 60);
}

QString WebDownloadWindow::progressLine(qint64 done, qint64 total, double bytesPerSecond)
{
    const double percent = total > 0 ? double(done) / double(total) * 100.0 : 0.0;
    const qint64 left = total > done && bytesPerSecond > 0.0
                            ? qint64(double(total - done) / bytesPerSecond + 0.5)
                            : 0;
    return QString::asprintf("%f%%", percent) + QStringLiteral(" , ") + sizeText(bytesPerSecond) +
           QStringLiteral("/s , ") + timeLeftText(left);
}

} // namespace lsn::player
