#pragma once

#include "core/format/StreamZLibListV3ListV3.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace lsn {

// A courseware's pages as their readers get them: the header and the page
// table first, each page's blob read and parsed when the page is first asked
// for. Over a device that is still being filled (a download), a page whose
// bytes lie beyond what has come so far is not here yet; that is a state, not
// a fault, and pageArrived says when it can be read.
//
// How a damaged page counts is the reader's choice, made once:
//   Strict        a damaged page fails the whole load (the editor's open):
//                 it is not handed out and readAll stops at it;
//   KeepReadable  a damaged page is reported and handed out with what was
//                 read before its fault (the player, the tool); the reader
//                 skips it or plays what is there.
class PageSource : public QObject
{
    Q_OBJECT

public:
    enum class Policy { Strict, KeepReadable };
    enum class PageState {
        NotHereYet, // its bytes have not all come yet
        Ready,
        Damaged, // see blobError() and parseError()
    };

    explicit PageSource(Policy policy, QObject* parent = nullptr);
    ~PageSource() override;

    // Reads the header and the page table from `device`, which stays open
    // and outlives the source. Results as TStreamZLibListV3ListV3::LoadIndex:
    // the page count, kTooOld or kMalformed (errorString()).
    int open(QIODevice& device);
    // Takes a courseware already in memory (a file read whole, pages made in
    // memory): every page is here.
    void adopt(std::unique_ptr<TStreamZLibListV3ListV3> courseware);

    // While more bytes are to come, a page running past the device's end is
    // not here yet; once they have all come (false), it is damaged, and
    // every page still waiting is announced by pageArrived.
    void setArriving(bool arriving);
    bool arriving() const { return arriving_; }
    // The device has grown: each page now whole is announced by pageArrived.
    void bytesArrived();

    Policy policy() const { return policy_; }
    int count() const { return courseware_->pageCount(); }
    const CoursewareHeader& header() const { return courseware_->Header; }
    QString errorString() const { return error_; }
    TStreamZLibListV3ListV3& courseware() { return *courseware_; }

    // Reads and parses the page the first time it is here and asked for.
    PageState state(int index);
    // The page once state() is Ready, or Damaged under KeepReadable (what
    // was read before the fault); null otherwise.
    std::shared_ptr<TStreamZLibListV3> page(int index);
    // The page as the table has it, read or not.
    std::shared_ptr<TStreamZLibListV3> entry(int index) const;

    // Why a damaged page is damaged: its blob could not be read (the text
    // names the page), or, when that is empty, its records (parseError).
    QString blobError(int index) const;
    const PageParseError& parseError(int index) const;

    // Drops a page's streams and bytes; it is read again when next asked for.
    // Pages adopted in memory are kept as they are.
    void release(int index);

    // Every page in order, as state() reads them, `pageRead(done, total)`
    // after each. Strict stops at the first damaged page; true when no page
    // is damaged or missing.
    bool readAll(const std::function<void(int done, int total)>& pageRead = {});

    // The check each reader of one page makes: its blob parsed; a page made
    // in memory (streams and no blob) is taken as it is. False when damaged;
    // the records before the fault stay loaded.
    static bool decode(TStreamZLibListV3& page);

signals:
    // The bytes of page `index` have all come (or, once nothing more is to
    // come, never will): state() now says Ready or Damaged.
    void pageArrived(int index);

private:
    struct Slot
    {
        bool read = false; // state() settled: Ready or Damaged
        bool damaged = false;
        QString blobError;
    };

    // Where the page's blob ends in the file (its offset plus its size).
    qint64 blobEnd(int index) const;
    bool beyondDevice(int index) const;
    void announceArrivals(qint64 before);

    Policy policy_;
    std::unique_ptr<TStreamZLibListV3ListV3> courseware_;
    QIODevice* device_ = nullptr;
    std::vector<Slot> read_;
    QString error_;
    qint64 available_ = 0;
    bool arriving_ = false;
};

} // namespace lsn
