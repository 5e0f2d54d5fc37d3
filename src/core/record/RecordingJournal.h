#pragma once

#include "core/record/JournalFormat.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace lsn {

class MemoryStream;

// The journal of one recording: a file in a folder the caller names (the
// user's state folder), to which sync() appends what the page's event and
// audio streams gained since the previous sync, written and flushed to the
// disk before it returns. After a crash the file holds the recording up to
// the last sync; JournalReader reads it back.
//
// When a stream shrank or changed before what was journalled (clear screen,
// the normalisation at recording start, a record put at the head on save),
// the next sync writes both streams whole instead, so the journal always
// restores exactly the streams of its last sync.
//
// The file stays when the journal object goes; discard() removes it, which
// the caller does once the courseware is saved. One thread only.
class RecordingJournal
{
public:
    ~RecordingJournal();
    RecordingJournal(const RecordingJournal&) = delete;
    RecordingJournal& operator=(const RecordingJournal&) = delete;

    // Makes a new journal file in `folder` (created, private to the user,
    // when missing) and writes its header. Nothing and a reason in `error`
    // when that fails.
    static std::unique_ptr<RecordingJournal>
    create(const QString& folder, const JournalHeader& header, QString* error = nullptr);

    // Journals the page's streams as they stand now; the first sync writes
    // them whole. Returns false with errorString() when the disk refused;
    // the file then ends at the previous sync, and the next sync tries
    // again with everything that is missing.
    bool sync(const MemoryStream& events, const MemoryStream& audio);

    // Closes and removes the file. False when it could not be removed.
    bool discard();

    QString path() const { return path_; }
    QString errorString() const { return error_; }
    // What the file holds, in stream bytes, as of the last sync.
    qint64 journalledEventBytes() const { return events_.length(); }
    qint64 journalledAudioBytes() const { return audio_.length(); }
    int chunkCount() const { return chunks_; }
    int snapshotCount() const { return snapshots_; }

private:
    // A stream's journalled bytes, kept to tell growth from any other change.
    // Comparing with a copy costs a tenth of checksumming the same bytes
    // again, and memory is cheap next to an hour of recording lost.
    struct Journalled
    {
        QByteArray bytes;
        qint64 length() const { return bytes.size(); }
        bool isPrefixOf(const MemoryStream& stream) const;
    };

    RecordingJournal(int fd, QString path, qint64 size);
    bool writeChunk(quint8 kind, const MemoryStream& events, qint64 eventsFrom,
                    const MemoryStream& audio, qint64 audioFrom);
    bool fail(const QString& what);

    int fd_ = -1;
    QString path_;
    qint64 fileSize_ = 0; // the bytes of whole, flushed chunks
    Journalled events_;
    Journalled audio_;
    int chunks_ = 0;
    int snapshots_ = 0;
    QByteArray buffer_; // reused for each chunk
    QString error_;
};

} // namespace lsn
