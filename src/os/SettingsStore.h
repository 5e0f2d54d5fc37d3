#pragma once

#include <QString>

namespace lsn {

// The settings file lsnProjects.ini, section lsn_v1, shared by the player and
// the authoring program: string values, flags "0"/"1", numbers as decimal text.
//
// Nothing is cached: every read opens the file and every write replaces it,
// so each program sees the other's changes. Writes go through a temporary file
// renamed over the old one under a lock file, so a crash leaves the old file
// whole and two programs writing at once do not lose each other's keys.
// The file is its owner's alone (0600): every write leaves it so, whatever
// mode it had, since it holds the protected secrets.
// The text stays code page 936 (see IniDocument for the reading rules), so the
// file written by the Windows programs reads unchanged and the Chinese values
// it holds keep their bytes. QSettings is not used: its ini format writes
// UTF-8 with its own escapes, and reads the '\' that ends characters such as
// 乗 in code page 936 as the start of an escape.
//
// Lines holding zero bytes are damaged: they are ignored and written back as
// they were, so the other lines keep their keys. A file larger than
// kMaxFileBytes reads as all defaults; the next write moves it aside to
// "lsnProjects.ini.damaged" (saying so) and starts a fresh file. A file that
// exists but cannot be read is never replaced.
class SettingsStore
{
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // The shared file in configDirectory().
    static QString defaultFilePath();

    explicit SettingsStore(QString filePath = defaultFilePath());

    // Empty when no configuration folder is known; every write then fails.
    QString filePath() const { return filePath_; }
    QString directory() const;

    // The stored value, or `defaultValue` when the file or the key is missing
    // or the file cannot be read or is damaged.
    QString value(const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& key) const;

    // A whole number; `defaultValue` when missing or not a whole number.
    int intValue(const QString& key, int defaultValue) const;
    // True exactly when the stored value (or the default) is "1".
    bool flag(const QString& key, bool defaultValue) const;

    // False when the value cannot be stored (see IniDocument::setValue), the
    // folder or file cannot be written, or another writer holds the lock for
    // too long; the file is then unchanged.
    bool setValue(const QString& key, const QString& value);
    bool setInt(const QString& key, int value);
    bool setFlag(const QString& key, bool value);

    // True when the key is gone afterwards.
    bool remove(const QString& key);

private:
    enum class Read { Ok, Missing, Damaged, Unreadable };
    enum class Change { Made, None, Refused };
    Read readFile(QByteArray* bytes) const;
    template <typename Edit> bool update(Edit edit);

    QString filePath_;
};

} // namespace lsn
