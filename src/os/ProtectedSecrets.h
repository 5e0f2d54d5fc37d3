#pragma once

#include <QByteArray>
#include <QString>

namespace lsn {

class SettingsStore;

// Passwords kept in the settings in protected form, never in clear: each is
// sealed with libsodium's secretbox (XSalsa20-Poly1305, a fresh random nonce
// per value) under a per-user random key, and stored as base64 of nonce and
// sealed bytes under the secret's own key name (PlayPasswd, Password, ...).
//
// The key lives in lsnProjects.key beside the settings file, mode 0600, and is
// made on the first store. Anyone who can read that file can read the secrets:
// the protection is against the settings file being copied, shown or shared.
class ProtectedSecrets
{
public:
    static constexpr qsizetype kKeyBytes = 32;

    // The store must outlive this object.
    explicit ProtectedSecrets(SettingsStore& store);

    QString keyFilePath() const;

    // Seals and stores `secret`; an empty secret clears the entry. False when
    // the key cannot be read or made or the settings cannot be written.
    bool store(const QString& name, const QString& secret);

    // The stored secret; empty when there is none, or when it was tampered
    // with, sealed under another key or is not in protected form at all.
    QString load(const QString& name) const;

    // Removes the entry; true when it is gone afterwards.
    bool clear(const QString& name);

private:
    QByteArray readKey() const;
    QByteArray keyForSealing();
    QByteArray createKey();

    SettingsStore& store_;
};

} // namespace lsn
