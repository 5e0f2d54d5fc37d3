#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The student's notes over a courseware: one entry per section, in section
// order, each with its notes stream and its answers stream (note records).
// A notes file (.lsnn) is one zlib stream of, for each entry: its index
// (i32, ignored when read), the byte lengths of both streams (u32 each) and
// the two streams.
namespace lsn {

// One section's notes (TOnlineNotesV2).
struct TOnlineNotesV2
{
    QByteArray notes;   // channel '4'
    QByteArray answers; // channel '3'
    int scoreMarks = 0; // grading marks on the section; never saved
    bool empty() const { return notes.isEmpty() && answers.isEmpty(); }
};

// What a load found; `error` is empty on success.
struct NotesLoadResult
{
    bool ok = false;
    int entries = 0; // entries read
    QString error;   // why nothing was loaded
};

// The notes list (TOnlineNotesV2List).
class TOnlineNotesV2List
{
public:
    // A file holds at most this many entries; later ones are not read.
    static constexpr int kMaxEntries = 255;
    // Notes expand to at most this many bytes; a file that expands further
    // is refused (a zlib bomb, or not a notes file).
    static constexpr qint64 kMaxExpanded = qint64(64) << 20;

    int count() const { return int(entries_.size()); }
    void add() { entries_.emplace_back(); }
    // The entry of `index`, or null outside the list.
    TOnlineNotesV2* entry(int index);
    const TOnlineNotesV2* entry(int index) const;
    // Both streams of every entry emptied, marks freed; the entries stay.
    void emptyAll();
    // No entries at all.
    void clear() { entries_.clear(); }
    // Appends empty entries until there are `count`.
    void growTo(int count);
    int scoreMarkCount() const;

    // The decompressed form of a notes file.
    QByteArray serialize() const;
    // The notes file's bytes (level 9 zlib).
    QByteArray fileBytes() const;

    // Replaces the list by the entries of a decompressed notes file. A
    // block that runs past the end of the data makes the whole load fail and
    // leaves the list as it was.
    NotesLoadResult parse(const QByteArray& data);
    // Decompresses (within kMaxExpanded) and parses; the list is only
    // replaced when all of it reads.
    NotesLoadResult loadBytes(const QByteArray& compressed);
    NotesLoadResult loadFile(const QString& path);
    // Written through a temporary file and renamed, so a failed save never
    // harms an earlier file. An error text, empty on success.
    QString saveFile(const QString& path) const;

private:
    std::vector<TOnlineNotesV2> entries_;
};

// Compresses `data` as one level-9 zlib stream.
QByteArray compressZ(const QByteArray& data);
// Expands a zlib stream of at most `limit` bytes; an error text (and nothing
// in `out`) when the data is not a whole zlib stream or expands further.
QString expandZ(const QByteArray& data, qint64 limit, QByteArray& out);

} // namespace lsn
