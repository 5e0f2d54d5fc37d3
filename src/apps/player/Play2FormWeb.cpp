// A lesson played from its web address while it downloads: the sections are
// listed as soon as the header and table are in, the first plays once its
// bytes are whole, and the others become selectable as they come.
#include "apps/player/CommandString.h"
#include "apps/player/Play2Form.h"
#include "apps/player/components/NotesComponent.h"
#include "core/events/ImageKind.h"
#include "core/format/MemoryStream.h"
#include "core/prompt/Prompter.h"
#include "net/http/HttpClient.h"
#include "net/lesson/WebLessonAddress.h"
#include "net/lesson/WebLessonDownload.h"
#include "ui/BusyIndicator.h"
#include "ui/SectionListWidget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>

namespace lsn::player {

using net::WebLessonDownload;

namespace {

QString stateWord(WebLessonDownload::SectionState state)
{
    switch (state) {
    case WebLessonDownload::SectionState::Ready:
        return QCoreApplication::translate("TPlay2Form", "就绪");
    case WebLessonDownload::SectionState::Playable:
        return QCoreApplication::translate("TPlay2Form", "可以播放");
    case WebLessonDownload::SectionState::Failed:
        return QCoreApplication::translate("TPlay2Form", "失败");
    case WebLessonDownload::SectionState::Warning:
        return QCoreApplication::translate("TPlay2Form", "警告");
    case WebLessonDownload::SectionState::Buffering:
        return QCoreApplication::translate("TPlay2Form", "缓冲...");
    case WebLessonDownload::SectionState::Stopped:
        return QCoreApplication::translate("TPlay2Form", "已停止");
    }
    return {};
}

} // namespace

net::HttpTransport& TPlay2Form::transport()
{
    if (env_.transport)
        return *env_.transport;
    if (!ownTransport_)
        ownTransport_ = std::make_unique<net::HttpClient>(net::HttpSettings::defaults());
    return *ownTransport_;
}

bool TPlay2Form::downloading() const
{
    return (web_ && web_->isBusy()) || pictureReply_;
}

QString TPlay2Form::downloadStatusText() const
{
    return downloadStatus_ ? downloadStatus_->text() : QString();
}

void TPlay2Form::createDownloadStatus()
{
    if (downloadStatus_)
        return;
    downloadStatus_ = new QLabel(statusBar());
    statusBar()->addWidget(downloadStatus_);
    downloadBar_ = new QProgressBar(statusBar());
    downloadBar_->setRange(0, 100);
    downloadBar_->setMaximumWidth(160);
    downloadBar_->hide();
    statusBar()->addWidget(downloadBar_);
}

void TPlay2Form::openWebLesson(const QString& url, const QString& title)
{
    const net::WebLessonAddress address = net::parseWebLessonAddress(url);
    dropWebLesson();
    createDownloadStatus();
    sessionFlag_ = address.sessionFlag;
    webNotesUrl_ = address.wantsNotes() ? address.url : QString();
    trace(QStringLiteral("web lesson %1").arg(address.url));
    webBusy_ = std::make_unique<BusyIndicator::Scope>(busy_);
    web_ = std::make_unique<WebLessonDownload>(transport(), address.url, env_.webTimeouts);
    WebLessonDownload* web = web_.get();
    connect(web, &WebLessonDownload::opened, this, [this, title](int version, int sections) {
        webLessonOpened(title, version, sections);
    });
    connect(web, &WebLessonDownload::openFailed, this, &TPlay2Form::webLessonFailed);
    connect(web, &WebLessonDownload::sectionProgress, this, &TPlay2Form::webSectionProgress);
    connect(web, &WebLessonDownload::sectionStateChanged, this, &TPlay2Form::webSectionState);
    connect(web, &WebLessonDownload::allArrived, this, [this] {
        downloadBar_->hide();
        downloadStatus_->clear();
    });
    web->start();
}

void TPlay2Form::dropWebLesson()
{
    webBusy_.reset();
    delete pictureReply_.data();
    delete notesReply_.data();
    if (!web_)
        return;
    // What it still reports would land on the next lesson's list.
    web_->disconnect(this);
    web_->stop();
    // The session reads the file's bytes it holds: the session lets go
    // first. A download that has not listed its lesson yet leaves the
    // lesson shown alone.
    if (std::exchange(webShown_, false))
        session_->close();
    web_.reset();
    if (downloadBar_)
        downloadBar_->hide();
    if (downloadStatus_)
        downloadStatus_->clear();
}

void TPlay2Form::webLessonOpened(const QString& title, int version, int sections)
{
    trace(QStringLiteral("web lesson version %1 sections %2").arg(version).arg(sections));
    closeLessonPause();
    // The download is this lesson's: the clearing keeps it.
    std::unique_ptr<WebLessonDownload> web = std::move(web_);
    std::unique_ptr<BusyIndicator::Scope> busy = std::move(webBusy_);
    const QString notesUrl = webNotesUrl_;
    clearCourseware();
    web_ = std::move(web);
    webBusy_ = std::move(busy);
    webShown_ = true;
    lessonPath_.clear();
    mode_ = PlayMode::Courseware;
    titlePanel_->setText(QStringLiteral("   ") + title);
    session_->open(web_->takeSource(), version);
    if (sectionCount() > 0) {
        fillSections();
        for (int i = 0; i < sectionCount(); ++i)
            sections_->setSectionState(i, false, QString());
        if (!notesUrl.isEmpty())
            fetchWebNotes(notesUrl);
    }
    openedAt_ = QDateTime::currentDateTime();
    updateActions();
    if (sectionCount() == 0) {
        webBusy_.reset();
        return;
    }
    downloadBar_->setValue(0);
    downloadBar_->show();
    // The session waits for the first section and plays it once it is whole.
    sections_->setCurrent(0);
    session_->select(0);
    activateWindow();
    scroll_->setFocus();
}

void TPlay2Form::webLessonFailed(WebLessonDownload::OpenFault fault, const QString& reason)
{
    trace(QStringLiteral("web lesson failed: %1").arg(reason));
    webBusy_.reset();
    // Nothing of it is shown; it goes once it has finished reporting.
    web_->disconnect(this);
    web_.release()->deleteLater();
    QString text;
    switch (fault) {
    case WebLessonDownload::OpenFault::Unreachable:
        text = QCoreApplication::translate("TPlay2Form", "课件下载失败，请检查网络连接。");
        break;
    case WebLessonDownload::OpenFault::NotLesson:
        text = QCoreApplication::translate("TPlay2Form", "Lumo文件打开失败，格式不正确。");
        break;
    case WebLessonDownload::OpenFault::TooOld:
        text = QCoreApplication::translate("TPlay2Form", "Lumo文件打开失败，文件版本过低。");
        break;
    }
    prompter_->showMessage(text, MessageIcon::Warning);
}

void TPlay2Form::webSectionProgress(int index, qint64 done, qint64 total)
{
    if (total <= 0 || index >= sectionCount())
        return;
    const double percent = double(done) / double(total) * 100.0;
    const QString text = QString::asprintf("%f%%", percent);
    sections_->setSectionState(index, false, text);
    downloadStatus_->setText(QCoreApplication::translate("TPlay2Form", "   缓冲 ") + text);
    downloadBar_->setValue(static_cast<int>(percent));
}

void TPlay2Form::webSectionState(int index, WebLessonDownload::SectionState now)
{
    if (index >= sectionCount())
        return;
    trace(QStringLiteral("web section %1 %2").arg(index).arg(static_cast<int>(now)));
    if (now == WebLessonDownload::SectionState::Playable) {
        sections_->setSectionState(index, true, QString());
        if (index == 0)
            webBusy_.reset();
        return;
    }
    sections_->setSectionState(index, false, stateWord(now));
    if (now == WebLessonDownload::SectionState::Failed ||
        now == WebLessonDownload::SectionState::Stopped) {
        webBusy_.reset();
        downloadBar_->hide();
        downloadStatus_->setText(stateWord(now));
    }
}

void TPlay2Form::webSectionWanted(int index)
{
    if (web_->willReach(index)) {
        // On its way: chosen now, it plays as soon as it is whole.
        showSection(index);
        return;
    }
    const QString name = session_->section(index)->Entry.title();
    if (!prompter_->askYesNo(
            QCoreApplication::translate("TPlay2Form", "小节【%1】不存在，是否从服务器中读取？")
                .arg(name)))
        return;
    if (web_->fetchFrom(index))
        downloadBar_->show();
}

void TPlay2Form::fetchWebNotes(const QString& lessonUrl)
{
    delete notesReply_.data();
    auto* sink = new QBuffer(this);
    sink->open(QIODevice::WriteOnly);
    net::HttpReply* reply =
        transport().getRange(QUrl(lessonUrl + QStringLiteral("&c=2")), 0, -1, sink);
    reply->setParent(this);
    sink->setParent(reply);
    notesReply_ = reply;
    connect(reply, &net::HttpReply::finished, this, [this, reply, sink] {
        notesReply_ = nullptr;
        reply->deleteLater();
        // Notes that cannot be had are none: the lesson plays on without
        // them, and an empty answer is a student who has written nothing.
        if (!reply->result().ok) {
            trace(QStringLiteral("web notes failed: %1").arg(reply->result().error));
            return;
        }
        if (sink->data().isEmpty()) {
            trace(QStringLiteral("web notes: none"));
            return;
        }
        notes_->openWebNotes(sink->data());
    });
}

void TPlay2Form::openWebPicture(const QString& url)
{
    // The address names the picture with "jpeg" in place of "http".
    const QString address = QStringLiteral("http") + url.mid(4);
    const bool wantsNotes = net::parseWebLessonAddress(url).wantsNotes();
    dropWebLesson();
    trace(QStringLiteral("web picture %1").arg(address));
    auto* sink = new QBuffer(this);
    sink->open(QIODevice::WriteOnly);
    auto busy = std::make_shared<BusyIndicator::Scope>(busy_);
    net::HttpReply* reply = transport().getRange(QUrl(address), 0, -1, sink);
    // The answer's bytes and the request go with the window at the latest.
    reply->setParent(this);
    sink->setParent(reply);
    pictureReply_ = reply;
    connect(reply, &net::HttpReply::finished, this, [this, reply, sink, busy, address, wantsNotes] {
        pictureReply_ = nullptr;
        reply->deleteLater();
        // A failed or empty answer opens nothing and says nothing.
        if (!reply->result().ok || sink->data().isEmpty())
            return;
        MemoryStream bytes(sink->data());
        const QString path = TempFileFor(bytes);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sink->data()) != sink->size())
            return;
        file.close();
        openPicture(path);
        QFile::remove(path);
        if (wantsNotes)
            fetchWebNotes(address);
    });
}

bool TPlay2Form::stopDownloadsBeforeClose()
{
    if (!downloading())
        return true;
    if (!closing_.stop_requested() && !prompter_->askYesNo(QCoreApplication::translate(
                                          "TPlay2Form", "Lumo正在载入，确定要停止吗？")))
        return false;
    delete pictureReply_.data();
    delete notesReply_.data();
    if (web_) {
        web_->disconnect(this);
        web_->stop();
    }
    return true;
}

} // namespace lsn::player
