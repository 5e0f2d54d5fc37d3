#include "core/format/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lsn {

namespace {

constexpr mode_t kPrivateFolderMode = S_IRWXU;
constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kOthersModeBits = S_IRWXG | S_IRWXO;

QString privateFileError()
{
    return qt_error_string(errno);
}

// Tightens what `fstat`/`stat` gave; true when nothing is left open to others.
bool tightenToOwner(const QByteArray& name, const struct stat& st)
{
    if ((st.st_mode & kOthersModeBits) == 0)
        return true;
    const mode_t wanted = S_ISDIR(st.st_mode) ? (st.st_mode & S_IRWXU) : kPrivateFileMode;
    return ::chmod(name.constData(), wanted) == 0;
}

bool writeWhole(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

bool RestrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && tightenToOwner(name, st);
}

bool MakePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // Each missing folder on the way is made private as it is made; those
    // that exist are left as they are, all but the last.
    QString path;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        if (::stat(name.constData(), &st) == 0)
            continue;
        if (::mkdir(name.constData(), kPrivateFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    const QByteArray name = QFile::encodeName(absolute);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && tightenToOwner(name, st);
}

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString* error, bool durable)
{
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return failed(QStringLiteral("no file name"));
    QFileInfo target(path);
    // A link stays a link: the file it points to is replaced.
    if (target.isSymLink() && !target.canonicalFilePath().isEmpty())
        target = QFileInfo(target.canonicalFilePath());
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    QByteArray temporary = finalName + ".XXXXXX";
    // mkostemp makes the file 0600 at most, whatever the umask lets
    // through; the fchmod gives back owner bits a umask took away. A file
    // system without modes refuses it, and has nothing to keep private.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(QStringLiteral("%1: %2").arg(path, privateFileError()));
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != kPrivateFileMode)
        (void)::fchmod(fd, kPrivateFileMode);
    bool ok = writeWhole(fd, bytes) && (!durable || ::fsync(fd) == 0);
    QString why = ok ? QString() : privateFileError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = privateFileError();
    }
    if (ok && ::rename(temporary.constData(), finalName.constData()) != 0) {
        ok = false;
        why = privateFileError();
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return failed(QStringLiteral("%1: %2").arg(path, why));
    }
    return true;
}

} // namespace lsn
