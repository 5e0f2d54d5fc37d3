#pragma once

#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"

#include <memory>

namespace lsn {

// The checks both programs make before a courseware file is loaded: version,
// password, and the messages that go with them.
class CoursewareOpener
{
public:
    enum class Status {
        Opened,        // pages loaded (blobs not parsed yet)
        NothingToPlay, // version 0: the player opens nothing and says nothing
        Missing,       // no such file: nothing happens, nothing is shown
        Refused,       // wrong password or unsupported version; the message was shown
        // The header cannot begin a courseware (another kind of file renamed,
        // random bytes); the message was shown before any password question.
        NotCourseware,
        // The file is damaged. The editor was shown the message; the player
        // keeps the pages that could be read (courseware; its header still
        // gives how many the file listed) and says so itself.
        Malformed,
    };

    struct Result
    {
        Status status = Status::Missing;
        std::unique_ptr<TStreamZLibListV3ListV3> courseware;
        // The typed password (trimmed) when one was asked for and matched;
        // the editor adopts it so the next save keeps it.
        QString password;
    };

    explicit CoursewareOpener(Prompter& prompter) : prompter_(prompter) {}

    // The player's open of a local file.
    Result OpenLocalCourseware(const QString& fileName);

    // The editor's open of a file, up to and including loading its pages.
    // On any refusal the open document must stay as it is.
    Result OpenForEditing(const QString& fileName);

    ProgressCallback progress;

private:
    // Reads the header; false, with the status set and the message shown,
    // when the file is missing or cannot be a courseware.
    bool readRecognisedHeader(const QString& fileName, CoursewareHeader& header, Result& result);
    bool askPassword(const CoursewareHeader& header, const QString& failureText, QString& typed);
    Result load(const QString& fileName, Result result, bool keepReadablePages);

    Prompter& prompter_;
};

// Whether a file of `fileSize` bytes beginning with `header` (bytes missing
// from a short file read as zero) can be a courseware at all: the header is
// whole, the signature is right or the version is one that is read (a file
// with a wrong signature but a readable version opens as usual), and the
// page table of a readable version lies inside the file. Every file the
// programs write passes; other files almost never do.
bool CouldBeCourseware(const CoursewareHeader& header, qint64 fileSize);

// The same for the file at `path`; false when it cannot be read.
bool CouldBeCoursewareFile(const QString& path);

// The pages of a damaged courseware that can still be read: the header, the
// page table and every page blob up to the first that lies outside the
// file. Never null; empty when not even the page table is whole.
std::unique_ptr<TStreamZLibListV3ListV3> loadReadablePages(const QString& fileName);

} // namespace lsn
