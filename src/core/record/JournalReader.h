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
    Whole,    // every chunk was read
    CutChunk, // the file ends inside a chunk (a crash while writing)
    BadCrc,   // a chunk's bytes do not match its CRC
    BadLayout // a chunk of unknown kind or with lengths that do not add up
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

// Reads a journal. Every length and CRC is checked; reading stops at the
// first chunk that is cut or damaged, keeping everything before it (the
// dropped bytes are reported in the result). The file is only read, never
// changed or removed.
JournalContents readJournal(const QString& path);
// The same from an open device standing at its first byte.
JournalContents readJournal(QIODevice& device);

} // namespace lsn
