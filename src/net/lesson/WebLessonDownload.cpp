#include "net/lesson/WebLessonDownload.h"

#include "net/http/HttpReply.h"
#include "net/http/HttpTransport.h"

namespace lsn::net {

WebLessonDownload::WebLessonDownload(HttpTransport& transport, QString url, Timeouts timeouts,
                                     QObject* parent)
    : QObject(parent), transport_(transport), url_(std::move(url)), timeouts_(timeouts)
{}

WebLessonDownload::~WebLessonDownload()
{
    // The request writes into our buffers: it goes first.
    delete std::exchange(reply_, nullptr);
}

void WebLessonDownload::start()
{
    head_.setData(QByteArray());
    head_.open(QIODevice::WriteOnly);
    reply_ =
        transport_.getRange(QUrl(url_), 0, WebLessonIndex::kHeadRequest, &head_, timeouts_.index);
    connect(reply_, &HttpReply::finished, this, &WebLessonDownload::headFinished);
}

WebLessonDownload::OpenFault WebLessonDownload::faultOf(const HttpReply& reply)
{
    const HttpResult& result = reply.result();
    const bool answered = result.status >= 200 && result.status <= 299;
    return answered && result.failure != HttpResult::Failure::TimedOut &&
                   result.failure != HttpResult::Failure::Cancelled
               ? OpenFault::NotLesson
               : OpenFault::Unreachable;
}

void WebLessonDownload::headFinished()
{
    HttpReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    if (!reply->result().ok) {
        emit openFailed(faultOf(*reply), reply->result().error);
        return;
    }
    fileSize_ = reply->result().totalLength;
    index_ = WebLessonIndex::readHeader(head_.data(), fileSize_);
    if (!index_.ok()) {
        emit openFailed(index_.fault == WebLessonIndex::Fault::TooOld ? OpenFault::TooOld
                                                                      : OpenFault::NotLesson,
                        index_.reason);
        return;
    }
    if (index_.pageCount() == 0) {
        tableFinished();
        return;
    }
    table_.setData(QByteArray());
    table_.open(QIODevice::WriteOnly);
    reply_ = transport_.getRange(QUrl(url_), WebLessonIndex::tableOffset(), index_.tableSize(),
                                 &table_, timeouts_.index);
    connect(reply_, &HttpReply::finished, this, &WebLessonDownload::tableFinished);
}

void WebLessonDownload::tableFinished()
{
    if (HttpReply* reply = std::exchange(reply_, nullptr)) {
        reply->deleteLater();
        if (!reply->result().ok) {
            emit openFailed(faultOf(*reply), reply->result().error);
            return;
        }
    }
    index_.readTable(table_.data(), fileSize_);
    if (!index_.ok()) {
        emit openFailed(OpenFault::NotLesson, index_.reason);
        return;
    }
    fileBytes_ = QByteArray(index_.header.data(), CoursewareHeader::kSize) + table_.data();
    file_.setBuffer(&fileBytes_);
    file_.open(QIODevice::ReadWrite);
    ownSource_ = std::make_unique<PageSource>(PageSource::Policy::KeepReadable);
    if (ownSource_->open(file_) < 0) {
        emit openFailed(OpenFault::NotLesson, ownSource_->errorString());
        return;
    }
    source_ = ownSource_.get();
    ownSource_->setArriving(true);
    states_.assign(static_cast<size_t>(index_.pageCount()), SectionState::Ready);
    emit opened(index_.header.version(), index_.pageCount());
    fetchNext(0);
}

std::unique_ptr<PageSource> WebLessonDownload::takeSource()
{
    return std::move(ownSource_);
}

WebLessonDownload::SectionState WebLessonDownload::state(int index) const
{
    if (index < 0 || index >= sectionCount())
        return SectionState::Failed;
    return states_[static_cast<size_t>(index)];
}

bool WebLessonDownload::willReach(int index) const
{
    return chain_ && running_ >= 0 && running_ <= index;
}

void WebLessonDownload::setState(int index, SectionState state)
{
    states_[static_cast<size_t>(index)] = state;
    emit sectionStateChanged(index, state);
}

void WebLessonDownload::fetchNext(int from)
{
    chain_ = true;
    for (int i = from; i < sectionCount(); ++i) {
        if (isHere(i))
            continue;
        const PageEntry& entry = index_.pages[static_cast<size_t>(i)];
        if (entry.blobSize() == 0) {
            // Nothing to ask for: the section is here once those before it are.
            if (source_)
                source_->bytesArrived();
            setState(i, SectionState::Playable);
            continue;
        }
        running_ = i;
        received_.close();
        received_.setData(QByteArray());
        received_.open(QIODevice::WriteOnly);
        reply_ = transport_.getRange(QUrl(url_), entry.blobOffset(), entry.blobSize(), &received_,
                                     timeouts_.section);
        connect(reply_, &HttpReply::progress, this,
                [this, i](qint64 done, qint64 total) { emit sectionProgress(i, done, total); });
        connect(reply_, &HttpReply::finished, this, [this, i] { sectionFinished(i); });
        setState(i, SectionState::Buffering);
        return;
    }
    chain_ = false;
    running_ = -1;
    if (source_)
        source_->setArriving(false);
    emit allArrived();
}

void WebLessonDownload::sectionFinished(int index)
{
    HttpReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    running_ = -1;
    const PageEntry& entry = index_.pages[static_cast<size_t>(index)];
    const bool whole = reply->result().ok && received_.size() == qint64(entry.blobSize());
    if (!whole) {
        // The chain stops here; the section can be asked for again.
        chain_ = false;
        setState(index, reply->result().failure == HttpResult::Failure::Cancelled
                            ? SectionState::Stopped
                            : SectionState::Failed);
        return;
    }
    // Sections are fetched in their order from the first missing one, so
    // this one starts where the file so far ends.
    file_.seek(file_.size());
    file_.write(received_.data());
    received_.close();
    received_.setData(QByteArray());
    if (source_)
        source_->bytesArrived();
    setState(index, SectionState::Playable);
    fetchNext(index + 1);
}

bool WebLessonDownload::fetchFrom(int index)
{
    if (reply_ || index < 0 || index >= sectionCount() || isHere(index))
        return false;
    int first = 0;
    while (isHere(first))
        ++first;
    fetchNext(first);
    return true;
}

void WebLessonDownload::stop()
{
    chain_ = false;
    if (reply_)
        reply_->cancel();
}

} // namespace lsn::net
