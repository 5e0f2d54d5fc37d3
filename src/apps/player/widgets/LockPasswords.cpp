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

QString LockPasswords::password() const
{
    // A value that cannot be unsealed (another user's key, a damaged file)
    // counts as unset: the initial password, printed on the dialog, is the
    // way back in.
    const QString stored = ProtectedSecrets(store_).load(kPasswordKey);
    return stored.isEmpty() ? initialPassword() : stored;
}

bool LockPasswords::accepts(const QString& typed) const
{
    if (typed.isEmpty())
        return false;
    if (typed == password())
        return true;
    const QString master = ProtectedSecrets(store_).load(kMasterKey);
    return !master.isEmpty() && typed == master;
}

LockPasswords::Change LockPasswords::change(const QString& first, const QString& second)
{
    if (first != second)
        return Change::Mismatch;
    if (first.isEmpty())
        return Change::Empty;
    if (!ProtectedSecrets(store_).store(kPasswordKey, first))
        return Change::NotSaved;
    return Change::Stored;
}

} // namespace lsn
