#include "core/record/RecordingJournal.h"

#include "core/format/MemoryStream.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace lsn {

namespace {

// Starts from `crc`, with 0 for a fresh checksum. crc32_z takes a size_t length, so a large
// chunk's size is not cut to 32 bits.
quint32 crcOf(quint32 crc, const char* data, qint64 size)
{
    return static_cast<quint32>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data), static_cast<size_t>(size)));
}

// Call this before any other system call, which may overwrite errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes all of `bytes` at `offset`, going on after interruptions.
bool writeAllAt(int fd, const char* bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        // pwrite may take fewer bytes than asked: of 1000 bytes at offset 64, 600 written leave
        // 400 to go at 664.
        const ssize_t written = ::pwrite(fd, bytes, static_cast<size_t>(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero makes no progress and would otherwise loop forever.
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
        offset += written;
    }
    return true;
}

// A new file's name reaches the disk only when its folder is flushed too.
void flushFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the journal is still usable when its folder cannot be opened for flushing.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

constexpr mode_t kPrivateFolder = S_IRWXU;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

// Journals hold the user's recordings: nobody else may list or read them. A
// folder made before that rule, or by hand, is closed on the next journal.
bool makePrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        // Made closed, so the folder is never open even for a moment.
        if (!QDir().mkpath(parent) ||
            (::mkdir(name.constData(), kPrivateFolder) != 0 && errno != EEXIST))
            return false;
        if (::stat(name.constData(), &status) != 0)
            return false;
    }
    if (!S_ISDIR(status.st_mode))
        return false;
    // Only the owner may change the mode; a folder of someone else's is used as it is.
    if ((status.st_mode & 07777) != kPrivateFolder && status.st_uid == ::geteuid())
        ::chmod(name.constData(), kPrivateFolder);
    return true;
}

template <typename T> void appendLittleEndian(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(value, raw);
    bytes.append(raw, sizeof(T));
}

} // namespace

// The size test comes first so that memcmp never reads past a shrunken stream. Equal streams count
// as a prefix too.
bool RecordingJournal::Journalled::isPrefixOf(const MemoryStream& stream) const
{
    return stream.size() >= bytes.size() &&
           std::memcmp(stream.data(), bytes.constData(), size_t(bytes.size())) == 0;
}

RecordingJournal::RecordingJournal(int fd, QString path, qint64 size)
    : fd_(fd), path_(std::move(path)), fileSize_(size)
{}

RecordingJournal::~RecordingJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<RecordingJournal>
RecordingJournal::create(const QString& folder, const JournalHeader& header, QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (folder.isEmpty())
        return failed(QStringLiteral("no folder for recording journals"));
    if (!makePrivateFolder(folder))
        return failed(QStringLiteral("%1: the folder cannot be made").arg(folder));

    // Named by the moment and the process, so journals sort by age and two
    // editors never share one.
    const QString stem =
        QStringLiteral("recording-%1-%2")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(::getpid());
    QString path;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        path = QDir(folder).filePath(
            (attempt == 0 ? stem : stem + QStringLiteral("-%1").arg(attempt)) + QLatin1Char('.') +
            JournalFormat::suffix());
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    kPrivateFile);
        if (fd < 0 && errno != EEXIST)
            return failed(QStringLiteral("%1: %2").arg(path, systemError()));
    }
    if (fd < 0)
        return failed(QStringLiteral("%1: no free journal name").arg(folder));

    const QByteArray bytes = encodeJournalHeader(header);
    if (!writeAllAt(fd, bytes.constData(), bytes.size(), 0) || ::fdatasync(fd) != 0) {
        const QString why = QStringLiteral("%1: %2").arg(path, systemError());
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return failed(why);
    }
    flushFolder(folder);
    return std::unique_ptr<RecordingJournal>(new RecordingJournal(fd, path, bytes.size()));
}

bool RecordingJournal::sync(const MemoryStream& events, const MemoryStream& audio)
{
    if (fd_ < 0)
        return fail(QStringLiteral("the journal is closed"));
    // Anything but growth since the last sync makes the page's streams
    // differ from what the file holds: write them whole.
    const bool rewritten = chunks_ == 0 || !events_.isPrefixOf(events) || !audio_.isPrefixOf(audio);
    if (rewritten)
        return writeChunk(JournalFormat::kSnapshot, events, 0, audio, 0);
    if (events.size() == events_.length() && audio.size() == audio_.length())
        return true;
    // With 500 event bytes journalled and 620 now in the stream, only the last 120 are written.
    // Had the stream shrunk to 480, the snapshot above would have been taken.
    return writeChunk(JournalFormat::kAppend, events, events_.length(), audio, audio_.length());
}

bool RecordingJournal::writeChunk(quint8 kind, const MemoryStream& events, qint64 eventsFrom,
                                  const MemoryStream& audio, qint64 audioFrom)
{
    const qint64 eventBytes = events.size() - eventsFrom;
    const qint64 audioBytes = audio.size() - audioFrom;
    const qint64 payload = 8 + eventBytes + audioBytes;
    if (payload > 0xFFFFFFFFLL)
        return fail(QStringLiteral("the page is too large to journal"));

    buffer_.clear();
    buffer_.reserve(JournalFormat::kChunkHeaderSize + payload + JournalFormat::kCrcSize);
    buffer_.append(static_cast<char>(kind));
    buffer_.append(3, '\0');
    appendLittleEndian<quint32>(buffer_, static_cast<quint32>(payload));
    appendLittleEndian<quint32>(buffer_, static_cast<quint32>(eventBytes));
    buffer_.append(events.data() + eventsFrom, eventBytes);
    appendLittleEndian<quint32>(buffer_, static_cast<quint32>(audioBytes));
    buffer_.append(audio.data() + audioFrom, audioBytes);
    appendLittleEndian<quint32>(buffer_, crcOf(0, buffer_.constData(), buffer_.size()));

    if (!writeAllAt(fd_, buffer_.constData(), buffer_.size(), fileSize_) || ::fdatasync(fd_) != 0) {
        const QString why = systemError();
        // A torn chunk would hide every later one from the reader: cut it
        // off, so the next sync's chunk follows the last whole one.
        if (::ftruncate(fd_, fileSize_) == 0)
            ::fdatasync(fd_);
        return fail(why);
    }
    fileSize_ += buffer_.size();
    if (kind == JournalFormat::kSnapshot) {
        events_.bytes.clear();
        audio_.bytes.clear();
        ++snapshots_;
    }
    events_.bytes.append(events.data() + eventsFrom, eventBytes);
    audio_.bytes.append(audio.data() + audioFrom, audioBytes);
    ++chunks_;
    return true;
}

bool RecordingJournal::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // A file that is already missing counts as removed. The descriptor is closed by now, so later
    // syncs fail whatever the result here.
    if (::unlink(QFile::encodeName(path_).constData()) != 0 && errno != ENOENT)
        return fail(systemError());
    return true;
}

// Returns false so that callers can return it directly. A later success does not clear the text,
// so it only means something after a failed call.
bool RecordingJournal::fail(const QString& what)
{
    error_ = QStringLiteral("%1: %2").arg(path_, what);
    return false;
}

} // namespace lsn
