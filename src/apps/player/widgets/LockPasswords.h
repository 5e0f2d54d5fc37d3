#pragma once

#include <QString>
#include <optional>

namespace lsn {

class SettingsStore;

// The passwords of the parental screen lock, kept in the settings in
// protected form: the lock password (`LockWindowsScreenPasswd`, the initial
// one until the parent chooses another) and a master password
// (`LockMasterPasswd`) that is accepted as well. There is no built-in master
// password: it is a setting, and while it is empty, as it is by default,
// only the lock password opens the lock.
class LockPasswords
{
public:
    static const QString kPasswordKey;
    static const QString kMasterKey;

    enum class Change {
        Stored,
        Mismatch, // the two entries differ
        Empty,    // an empty password would open the lock to anyone
        NotSaved, // the settings could not be written
    };

    // The store must outlive this object.
    explicit LockPasswords(SettingsStore& store);

    // The build's initial password, shown on the lock dialog.
    static QString initialPassword();

    // The lock password in force: the initial one while none is stored;
    // nothing when one is stored but cannot be unsealed (another user's key,
    // a damaged file), since falling back to the initial password, printed
    // on the dialog, would open the lock to anyone who damages the file.
    std::optional<QString> password() const;

    // Whether `typed` opens the lock: the lock password, or the master
    // password when one is set.
    bool accepts(const QString& typed) const;

    // Stores `first` as the new lock password when `second` repeats it.
    Change change(const QString& first, const QString& second);

private:
    SettingsStore& store_;
};

} // namespace lsn
