#pragma once

#include "core/record/JournalFormat.h"

#include <QString>
#include <memory>
#include <optional>

namespace lsn {

class Prompter;
class TStreamZLibListV3;

// The question the editor asks at start when a recording was left unsaved.
QString restoreRecordingQuestion();

// A recording brought back from its journal, for the editor to load into
// its canvas (DrawCanvas::loadPage). The journal stays on disk until the
// editor has saved the page and calls discardJournal().
struct RestoredRecording
{
    QString journalPath;
    JournalHeader header;                    // page size, colour, courseware
    std::shared_ptr<TStreamZLibListV3> page; // the restored streams
};

// What the editor does at start about journals left behind by a crash: it
// finds them in the journal folder, reads their headers only
// (outlineJournal), asks whether to restore the newest one and, on yes,
// reads that one within a page's budget and hands its page back. On no
// every journal stays (the user can still turn it into a courseware with
// `lsn recover`). A journal that cannot be read is named in a clear message
// and left where it is; one that holds nothing at all is removed.
class JournalRestore
{
public:
    JournalRestore(QString folder, Prompter& prompter);

    std::optional<RestoredRecording> offer();

    // Removes a restored journal once its recording is saved elsewhere.
    static bool discardJournal(const QString& path);

private:
    QString folder_;
    Prompter& prompter_;
};

} // namespace lsn
