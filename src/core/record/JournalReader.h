#pragma once

#include "core/record/JournalFormat.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace lsn {

// Why a journal gives nothing back.
enum class JournalProblem {
    None,
    Unreadable,   // the file cannot be opened or read
    Empty,        // no bytes at all
    NotAJournal,  // another magic
    OtherVersion, // a journal format this program does not read
    HeaderCut,    // the file ends inside the header
    HeaderDamaged // the header's CRC or lengths are wrong
};

// Why the end of a journal was dropped.
enum class JournalTail {
    Whole,     // every chunk was read
    CutChunk,  // the file ends inside a chunk (a crash while writing)
    BadCrc,    // a chunk's bytes do not match its CRC
    BadLayout, // a chunk of unknown kind or with lengths that do not add up
    TooLarge   // a chunk would make the page's streams larger than a page holds
};

// A journal read back: the page's streams as of the last whole chunk.
struct JournalContents
{
    JournalProblem problem = JournalProblem::None;
    QString error; // one line saying what is wrong; empty when nothing is
    JournalHeader header;
    QByteArray events;
    QByteArray audio;
    int chunks = 0; // chunks read and applied
    JournalTail tail = JournalTail::Whole;
    qint64 droppedBytes = 0; // bytes after the last whole chunk
    qint64 fileSize = 0;

    bool ok() const { return problem == JournalProblem::None; }
};

// What a journal's headers say, read without its payloads: how much each
// stream would hold once restored. Every length is checked as readJournal()
// checks it, but no payload byte is read, so no CRC is either: a journal
// outlined whole may still lose its tail to a CRC when it is read.
struct JournalOutline
{
    JournalProblem problem = JournalProblem::None;
    QString error;
    JournalHeader header;
    qint64 eventBytes = 0;
    qint64 audioBytes = 0;
    int chunks = 0;
    JournalTail tail = JournalTail::Whole;
    qint64 droppedBytes = 0;
    qint64 fileSize = 0;

    bool ok() const { return problem == JournalProblem::None; }
};

// Reads a journal. Every length and CRC is checked; reading stops at the
// first chunk that is cut or damaged, keeping everything before it (the
// dropped bytes are reported in the result). A chunk's lengths are checked
// against the bytes the file still has and against what a page holds
// (kPageExpandBudget for its streams together, kMaxPageVoiceBytes for its
// voice) before any of its payload is read, and the payload goes straight
// into the restored streams: memory stays within a page's budget, whatever
// the file claims. The file is only read, never changed or removed.
JournalContents readJournal(const QString& path);
// The same from an open device standing at its first byte.
JournalContents readJournal(QIODevice& device);

// The journal's header and chunk lengths only, for listing journals: a few
// bytes per chunk are read, whatever the file's size.
JournalOutline outlineJournal(const QString& path);
JournalOutline outlineJournal(QIODevice& device);

} // namespace lsn
