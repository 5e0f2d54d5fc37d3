/*
 * Checks and changes the lock password through a ProtectedSecrets made anew on the shared store
 * for each call. This class keeps no password of its own, so accepts compares against what the
 * store gives at that moment.
 */
#include "apps/player/widgets/LockPasswords.h"

#include "os/ProtectedSecrets.h"
#include "os/SettingsStore.h"

namespace lsn {

const QString LockPasswords::kPasswordKey = QStringLiteral("LockWindowsScreenPasswd");
const QString LockPasswords::kMasterKey = QStringLiteral("LockMasterPasswd");

LockPasswords::LockPasswords(SettingsStore& store) : store_(store) {}

QString LockPasswords::initialPassword()
{
    return QStringLiteral(LSN_LOCK_DEFAULT_PASSWORD);
}

std::optional<QString> LockPasswords::password() const
{
    const QString stored = ProtectedSecrets(store_).load(kPasswordKey);
    if (!stored.isEmpty())
        return stored;
    // An empty result from load is ambiguous, so the raw setting decides: non-blank text there
    // means a password exists and the initial one must not be used.
    if (!store_.value(kPasswordKey).trimmed().isEmpty())
        return std::nullopt; // stored, but unreadable
    return initialPassword();
}

bool LockPasswords::accepts(const QString& typed) const
{
    if (typed.isEmpty())
        return false;
    if (const auto lockPassword = password(); lockPassword && typed == *lockPassword)
        return true;
    const QString master = ProtectedSecrets(store_).load(kMasterKey);
    return !master.isEmpty() && typed == master;
}

LockPasswords::Change LockPasswords::change(const QString& first, const QString& second)
{
    // Comparing comes first, so "" with "x" is a Mismatch, and Empty is reported only when both
    // entries are empty.
    if (first != second)
        return Change::Mismatch;
    if (first.isEmpty())
        return Change::Empty;
    if (!ProtectedSecrets(store_).store(kPasswordKey, first))
        return Change::NotSaved;
    return Change::Stored;
}

} // namespace lsn
