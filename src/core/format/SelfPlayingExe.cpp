/*
 * Joins a player, a courseware and a 4-byte trailer into one program file, and takes the
 * courseware out again. The trailer connects the two directions: it counts the courseware and
 * itself, so the reader can step back from the end of the file without knowing the player's size.
 * Both writers stream through appendFrom() into a QSaveFile and commit only when every piece has
 * been written.
 */
#include "core/format/SelfPlayingExe.h"

#include "core/format/WholeFileCommit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <limits>

namespace lsn {

namespace {

constexpr qint64 kCopyChunk = 1 << 20;
constexpr qint64 kTrailerSize = 4;

// Appends `count` bytes of `source` from its position; false on a short read or write.
bool appendFrom(QFile& source, qint64 count, QSaveFile& target)
{
    while (count > 0) {
        const QByteArray chunk = source.read(std::min(count, kCopyChunk));
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
        count -= chunk.size();
    }
    return true;
}

} // namespace

bool BuildSelfPlayingExe(const QString& playerPath, const QString& coursewarePath,
                         const QString& targetPath)
{
    const QFileInfo player(playerPath);
    const QFileInfo target(targetPath);
    if (!player.isFile() || !QFileInfo(coursewarePath).isFile())
        return false;
    // The absolute paths catch the same location, the canonical ones a link or another route to
    // the player; a missing target has an empty canonical path, hence the exists() test.
    if (target.absoluteFilePath() == player.absoluteFilePath() ||
        (target.exists() && target.canonicalFilePath() == player.canonicalFilePath()))
        return false;

    QFile playerFile(playerPath);
    QFile courseware(coursewarePath);
    if (!playerFile.open(QIODevice::ReadOnly) || !courseware.open(QIODevice::ReadOnly))
        return false;
    const qint64 trailerValue = courseware.size() + kTrailerSize;
    // The trailer has 32 bits, so a larger sum would be cut by the cast below and lead to the
    // wrong start.
    if (trailerValue > std::numeric_limits<quint32>::max())
        return false;

    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char trailer[kTrailerSize];
    qToLittleEndian<quint32>(static_cast<quint32>(trailerValue), trailer);
    if (!appendFrom(playerFile, playerFile.size(), out) ||
        !appendFrom(courseware, courseware.size(), out) ||
        out.write(trailer, kTrailerSize) != kTrailerSize) {
        out.cancelWriting();
        return false;
    }
    if (!CommitWhole(out))
        return false;
    QFile::setPermissions(targetPath, playerFile.permissions());
    return true;
}

std::optional<EmbeddedCourseware> FindEmbeddedCourseware(const QString& programPath)
{
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kTrailerSize)
        return std::nullopt;
    const qint64 fileSize = file.size();
    char trailer[kTrailerSize];
    if (!file.seek(fileSize - kTrailerSize) || file.read(trailer, kTrailerSize) != kTrailerSize)
        return std::nullopt;
    const qint64 length = qFromLittleEndian<quint32>(trailer);
    if (length <= kTrailerSize || length > fileSize)
        return std::nullopt;
    // A 5000-byte player with a 1000-byte courseware gives a 6004-byte file and trailer 1004:
    // offset 6004 - 1004 = 5000, size 1004 - 4 = 1000.
    return EmbeddedCourseware{fileSize - length, length - kTrailerSize};
}

bool ExtractEmbeddedCourseware(const QString& programPath, const QString& targetPath,
                               bool ownerOnly)
{
    const auto embedded = FindEmbeddedCourseware(programPath);
    if (!embedded)
        return false;
    QFile program(programPath);
    if (!program.open(QIODevice::ReadOnly) || !program.seek(embedded->offset))
        return false;
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Set before the first courseware byte is written, so the content does not sit in a file with
    // wider permissions meanwhile.
    if (ownerOnly && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    if (!appendFrom(program, embedded->size, out)) {
        out.cancelWriting();
        return false;
    }
    return CommitWhole(out);
}

} // namespace lsn
