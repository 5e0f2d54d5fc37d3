#pragma once

#include "core/format/CoursewareLayout.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace lsn::net {

// A lesson's header and page table as they come over the network, checked
// before anything is built on them: the answers may come from anything that
// listens at the address (a web page, a proxy's error, a cut-off file).
struct WebLessonIndex
{
    enum class Fault {
        None,
        NotLesson, // not a lesson's header or table, or one pointing outside the file
        TooOld,    // a lesson of a version this program does not play
    };

    // The first request: bytes 0 to 44 (one past the header, so that a
    // file of only a header still answers); the second: the table.
    static constexpr qint64 kHeadRequest = CoursewareHeader::kSize + 1;

    CoursewareHeader header;
    std::vector<PageEntry> pages;
    Fault fault = Fault::None;
    QString reason; // for the trace: what was wrong

    int pageCount() const { return header.pageCount(); }
    // Where the table lies and how long it is.
    static qint64 tableOffset() { return CoursewareHeader::kSize; }
    qint64 tableSize() const { return qint64(PageEntry::kSize) * pageCount(); }

    // Checks the answer to the first request. `fileSize` is the whole
    // file's size as the server said it (-1 when it did not).
    static WebLessonIndex readHeader(const QByteArray& head, qint64 fileSize);
    // Checks the table against the header read before: its exact length,
    // and every section's bytes inside the file, one right after the other
    // from the end of the table, as lessons are written.
    void readTable(const QByteArray& table, qint64 fileSize);

    bool ok() const { return fault == Fault::None; }
};

} // namespace lsn::net
