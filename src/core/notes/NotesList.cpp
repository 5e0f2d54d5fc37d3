/*
 * Converts the notes list to and from the bytes of its file. Saving runs serialize, compressZ and
 * then an atomic file write; loading runs expandZ and then parse. The parser builds a separate
 * vector and moves it into entries_ at the very end, so an error on the way leaves the current
 * entries untouched. Problems come back as text rather than as exceptions thrown here.
 */
#include "core/notes/NotesList.h"

#include "core/format/MemoryStream.h"
#include "core/format/StreamZLib.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace lsn {

// Three 4-byte fields: the index at 0, the notes length at 4 and the answers length at 8.
constexpr int kBlockHeader = 12;

// The pointer leads into the vector, so adding, clearing or loading entries can invalidate it;
// fetch it again afterwards.
TOnlineNotesV2* TOnlineNotesV2List::entry(int index)
{
    return index >= 0 && index < count() ? &entries_[size_t(index)] : nullptr;
}

const TOnlineNotesV2* TOnlineNotesV2List::entry(int index) const
{
    return index >= 0 && index < count() ? &entries_[size_t(index)] : nullptr;
}

void TOnlineNotesV2List::emptyAll()
{
    for (TOnlineNotesV2& e : entries_)
        e = TOnlineNotesV2{};
}

void TOnlineNotesV2List::growTo(int n)
{
    // A list that is already long enough is left alone; it is not shortened.
    while (count() < n)
        add();
}

int TOnlineNotesV2List::scoreMarkCount() const
{
    int n = 0;
    for (const TOnlineNotesV2& e : entries_)
        n += e.scoreMarks;
    return n;
}

// An entry with 3 bytes of notes and 2 of answers takes 12 + 3 + 2 = 17 bytes. An empty entry
// still writes its header, which keeps the later sections in their places.
QByteArray TOnlineNotesV2List::serialize() const
{
    QByteArray out;
    char header[kBlockHeader];
    for (int i = 0; i < count(); ++i) {
        const TOnlineNotesV2& e = entries_[size_t(i)];
        qToLittleEndian<qint32>(i, header);
        qToLittleEndian<quint32>(quint32(e.notes.size()), header + 4);
        qToLittleEndian<quint32>(quint32(e.answers.size()), header + 8);
        out.append(header, kBlockHeader);
        out.append(e.notes);
        out.append(e.answers);
    }
    return out;
}

QByteArray compressZ(const QByteArray& data)
{
    MemoryStream source(data);
    MemoryStream target;
    CompressStream(&source, &target);
    // The bytes are copied out because target ends with this function.
    return QByteArray(target.data(), qsizetype(target.size()));
}

QString expandZ(const QByteArray& data, qint64 limit, QByteArray& out)
{
    MemoryStream target;
    const qint64 size = DecompressInto(target, data.constData(), data.size(), limit);
    // Tested before the general failure so that it keeps its own message; a limit of 64 << 20
    // reads as 64 MiB.
    if (size == kExpandTooLarge)
        return QStringLiteral("expands past %1 MiB").arg(limit >> 20);
    if (size < 0)
        return QStringLiteral("not a whole zlib stream");
    out = QByteArray(target.data(), qsizetype(target.size()));
    return {};
}

QByteArray TOnlineNotesV2List::fileBytes() const
{
    return compressZ(serialize());
}

NotesLoadResult TOnlineNotesV2List::parse(const QByteArray& data)
{
    NotesLoadResult result;
    std::vector<TOnlineNotesV2> loaded;
    qint64 pos = 0;
    const qint64 size = data.size();
    // Empty data skips the loop and loads as a list of no entries, which counts as success.
    while (pos < size && int(loaded.size()) < kMaxEntries) {
        // A tail of 1 to 11 bytes cannot hold a header and fails the load.
        if (size - pos < kBlockHeader) {
            result.error = QStringLiteral("entry %1 is cut short").arg(loaded.size() + 1);
            return result;
        }
        const char* at = data.constData() + pos;
        const quint32 n4 = qFromLittleEndian<quint32>(at + 4);
        const quint32 n3 = qFromLittleEndian<quint32>(at + 8);
        const qint64 left = size - pos - kBlockHeader;
        // Compared in 64 bits, so two large lengths cannot wrap to a small sum. With 15 bytes
        // left, lengths 10 and 8 fail, since 8 is more than the 5 that remain after the notes.
        if (qint64(n4) > left || qint64(n3) > left - qint64(n4)) {
            result.error = QStringLiteral("entry %1 claims %2 bytes, %3 are left")
                               .arg(loaded.size() + 1)
                               .arg(qint64(n4) + qint64(n3))
                               .arg(left);
            return result;
        }
        TOnlineNotesV2 e;
        e.notes = data.mid(pos + kBlockHeader, n4);
        e.answers = data.mid(pos + kBlockHeader + n4, n3);
        loaded.push_back(std::move(e));
        pos += kBlockHeader + n4 + n3;
    }
    // Grading marks go with the old entries, as the loaded ones start at 0.
    entries_ = std::move(loaded);
    result.ok = true;
    result.entries = count();
    return result;
}

NotesLoadResult TOnlineNotesV2List::loadBytes(const QByteArray& compressed)
{
    QByteArray data;
    if (const QString problem = expandZ(compressed, kMaxExpanded, data); !problem.isEmpty())
        return {false, 0, problem};
    return parse(data);
}

NotesLoadResult TOnlineNotesV2List::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, 0, file.errorString()};
    // Notes compress well; a file this large cannot hold a sane notes list.
    if (file.size() > kMaxExpanded)
        return {false, 0, QStringLiteral("file too large")};
    return loadBytes(file.readAll());
}

QString TOnlineNotesV2List::saveFile(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = fileBytes();
    // A short write skips the commit, and QSaveFile then discards its temporary file when it is
    // destroyed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace lsn
