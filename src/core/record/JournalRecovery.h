#pragma once

#include "core/record/JournalReader.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace lsn {

class TStreamZLibListV3;

// The journals left in a folder (oldest first by name), without reading them.
QStringList findJournals(const QString& folder);

// A one-page courseware's page built from a journal read back: its size,
// colour and the restored event and audio streams, titled as a new first
// page is; its length is the voice's (or, without voice, the seconds its
// records reach). Null when the journal gave nothing.
std::shared_ptr<TStreamZLibListV3> restoredPage(const JournalContents& journal);

// What a listing shows of a journal: its header, how much it holds and what
// is wrong with it, from its headers alone (outlineJournal), so listing a
// folder costs a few reads per journal whatever the journals claim.
struct JournalSummary
{
    QString path;
    JournalOutline outline;
    qint64 voiceSeconds = 0;
};
JournalSummary summarizeJournal(const QString& path);

// Writes the journal's page as a one-page courseware to `fileName`,
// replacing the file atomically (an existing file stays as it was on
// failure). False with the reason in `error`.
bool writeRecoveredCourseware(const JournalContents& journal, const QString& fileName,
                              QString* error = nullptr);

} // namespace lsn
