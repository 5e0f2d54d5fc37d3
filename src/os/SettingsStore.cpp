#include "os/SettingsStore.h"

#include "core/format/PrivateFiles.h"
#include "os/IniDocument.h"
#include "os/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <utility>

namespace lsn {

namespace {

const QString kSection = QStringLiteral("lsn_v1");

// Long enough for the other program to finish one write.
constexpr int kLockWaitMs = 3000;

} // namespace

QString SettingsStore::defaultFilePath()
{
    const QString dir = configDirectory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/lsnProjects.ini");
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

QString SettingsStore::directory() const
{
    return filePath_.isEmpty() ? QString() : QFileInfo(filePath_).absolutePath();
}

SettingsStore::Read SettingsStore::readFile(QByteArray* bytes) const
{
    QFile file(filePath_);
    if (filePath_.isEmpty() || !file.exists())
        return Read::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Read::Unreadable;
    *bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Read::Unreadable;
    // One byte over the limit was requested, so exactly 1048576 bytes is still accepted and
    // 1048577 is Damaged. Clearing the buffer lets update start from an empty document.
    if (bytes->size() > kMaxFileBytes) {
        bytes->clear();
        return Read::Damaged;
    }
    return Read::Ok;
}

QString SettingsStore::value(const QString& key, const QString& defaultValue) const
{
    QByteArray bytes;
    if (readFile(&bytes) != Read::Ok)
        return defaultValue;
    return IniDocument(bytes).value(kSection, key).value_or(defaultValue);
}

bool SettingsStore::contains(const QString& key) const
{
    QByteArray bytes;
    return readFile(&bytes) == Read::Ok && IniDocument(bytes).value(kSection, key).has_value();
}

int SettingsStore::intValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    // Read without a default: a missing key gives an empty string, which fails to parse and so
    // takes the same path as malformed text.
    const int number = value(key).toInt(&ok);
    return ok ? number : defaultValue;
}

bool SettingsStore::flag(const QString& key, bool defaultValue) const
{
    return value(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0")) ==
           QLatin1String("1");
}

template <typename Edit> bool SettingsStore::update(Edit edit)
{
    if (filePath_.isEmpty() || !QDir().mkpath(directory()))
        return false;
    QLockFile lock(filePath_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    QByteArray bytes;
    const Read read = readFile(&bytes);
    if (read == Read::Unreadable)
        return false;
    IniDocument document(bytes);
    const Change change = edit(document);
    if (change != Change::Made)
        return change == Change::None;
    if (read == Read::Damaged) {
        // Kept for whoever wants to recover it rather than overwritten.
        const QString aside = filePath_ + QStringLiteral(".damaged");
        QFile::remove(aside);
        // It may hold sealed secrets like the file it was.
        RestrictToOwner(filePath_);
        if (!QFile::rename(filePath_, aside))
            return false;
        qWarning("%s is too large to be a settings file; it was moved to %s and a new one started",
                 qPrintable(filePath_), qPrintable(aside));
    }
    // Private whatever the old file's mode was: the file holds sealed
    // secrets, and the key that opens them lies beside it.
    return WritePrivateFile(filePath_, document.toBytes());
}

bool SettingsStore::setValue(const QString& key, const QString& value)
{
    return update([&](IniDocument& document) {
        return document.setValue(kSection, key, value) ? Change::Made : Change::Refused;
    });
}

bool SettingsStore::setInt(const QString& key, int value)
{
    return setValue(key, QString::number(value));
}

bool SettingsStore::setFlag(const QString& key, bool value)
{
    return setValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::remove(const QString& key)
{
    return update([&](IniDocument& document) {
        return document.remove(kSection, key) ? Change::Made : Change::None;
    });
}

} // namespace lsn
