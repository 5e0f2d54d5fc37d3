#pragma once

#include "core/format/PageSource.h"
#include "net/lesson/WebLessonIndex.h"

#include <QBuffer>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <vector>

namespace lsn::net {

class HttpReply;
class HttpTransport;

// A request that moves no byte for this long fails. The header and table
// wait long, since a busy platform may be slow to start answering; once a
// lesson is open, a stalled section gives up sooner and can be asked for
// again.
struct WebLessonTimeouts
{
    std::chrono::milliseconds index{80000};
    std::chrono::milliseconds section{15000};
};

// A lesson read from its web address while it downloads: the header and the
// page table in two small ranged requests, then the sections one after the
// other in their order, each with a request for its own bytes. The bytes
// gather in one growing copy of the file, which the page source hands out a
// section of as soon as it is whole, so the first section plays while the
// others still come. Lives on the window's thread; nothing here waits.
class WebLessonDownload : public QObject
{
    Q_OBJECT

public:
    // What a section's download is at; the numbers are those the list's
    // state words are indexed by.
    enum class SectionState {
        Ready = 0,     // not asked for yet
        Playable = 1,  // all its bytes are here
        Failed = 2,    // the request failed or answered the wrong bytes
        Warning = 3,   // kept for the words' table; not reached
        Buffering = 4, // its request runs
        Stopped = 5,   // cancelled
    };
    enum class OpenFault {
        Unreachable, // no answer, a time-out, a refusal
        NotLesson,   // an answer, but not a lesson's bytes
        TooOld,      // a lesson of a version before those played
    };
    using Timeouts = WebLessonTimeouts;

    WebLessonDownload(HttpTransport& transport, QString url, Timeouts timeouts = {},
                      QObject* parent = nullptr);
    ~WebLessonDownload() override;

    const QString& url() const { return url_; }
    // Asks for the header; opened or openFailed follows.
    void start();
    // The sections' pages, once opened (then null): whoever plays them
    // takes them. This object keeps the file's bytes they are read from, so
    // it must outlive the source.
    std::unique_ptr<PageSource> takeSource();

    int sectionCount() const { return static_cast<int>(states_.size()); }
    SectionState state(int index) const;
    bool isHere(int index) const { return state(index) == SectionState::Playable; }
    // A request runs (the header, the table or a section).
    bool isBusy() const { return reply_ != nullptr; }
    // Whether the chain now running reaches `index` without being asked.
    bool willReach(int index) const;
    // Starts the chain again at the first section not here, which lies at
    // or before `index` (sections come in their order). False when it
    // already runs or `index` is here.
    bool fetchFrom(int index);
    // Cancels what runs; the section it fetched becomes Stopped.
    void stop();

signals:
    // Header and table are read and checked; the source is ready to take,
    // and the first section is being fetched.
    void opened(int fileVersion, int sections);
    void openFailed(OpenFault fault, const QString& reason);
    // Bytes of section `index` received so far, of `total`.
    void sectionProgress(int index, qint64 done, qint64 total);
    void sectionStateChanged(int index, SectionState state);
    // Every section is here.
    void allArrived();

private:
    void headFinished();
    void tableFinished();
    void fetchNext(int from);
    void sectionFinished(int index);
    void setState(int index, SectionState state);
    // The request's failure as an open fault: an answer of the wrong kind
    // is not a lesson, anything else is the network's.
    static OpenFault faultOf(const HttpReply& reply);

    HttpTransport& transport_;
    QString url_;
    Timeouts timeouts_;
    QBuffer head_;
    QBuffer table_;
    QBuffer received_; // the running section's bytes
    QByteArray fileBytes_;
    QBuffer file_; // the file so far: header, table, the sections here
    WebLessonIndex index_;
    qint64 fileSize_ = -1;
    std::unique_ptr<PageSource> ownSource_;
    QPointer<PageSource> source_;
    std::vector<SectionState> states_;
    HttpReply* reply_ = nullptr;
    int running_ = -1; // the section being fetched
    bool chain_ = false;
};

} // namespace lsn::net
