#include "os/ProtectedSecrets.h"

#include "core/format/PrivateFiles.h"
#include "os/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <optional>
#include <sodium.h>

namespace lsn {

namespace {

static_assert(ProtectedSecrets::kKeyBytes == crypto_secretbox_KEYBYTES);

constexpr qsizetype kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacBytes = crypto_secretbox_MACBYTES;

bool sodiumReady()
{
    // Initialised once, on first use. sodium_init returns 1 when the library is already set up, so
    // only a negative result counts as failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytesOf(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// Overwrites a key held in memory before the buffer is released.
void wipe(QByteArray& key)
{
    if (!key.isEmpty())
        sodium_memzero(key.data(), static_cast<size_t>(key.size()));
}

QByteArray seal(const QByteArray& plain, const QByteArray& key)
{
    // Layout is nonce, then MAC and ciphertext. With a 24-byte nonce and a 16-byte MAC, a 10-byte
    // secret gives 50 bytes, stored as 68 base64 characters.
    QByteArray out(kNonceBytes + kMacBytes + plain.size(), Qt::Uninitialized);
    randombytes_buf(out.data(), kNonceBytes);
    crypto_secretbox_easy(bytesOf(out) + kNonceBytes, bytesOf(plain),
                          static_cast<unsigned long long>(plain.size()), bytesOf(out),
                          bytesOf(key));
    return out;
}

std::optional<QByteArray> unseal(const QByteArray& sealed, const QByteArray& key)
{
    // Anything shorter would make the plaintext size below negative.
    if (sealed.size() < kNonceBytes + kMacBytes)
        return std::nullopt;
    QByteArray plain(sealed.size() - kNonceBytes - kMacBytes, Qt::Uninitialized);
    const auto boxLength = static_cast<unsigned long long>(sealed.size() - kNonceBytes);
    if (crypto_secretbox_open_easy(bytesOf(plain), bytesOf(sealed) + kNonceBytes, boxLength,
                                   bytesOf(sealed), bytesOf(key)) != 0)
        return std::nullopt;
    return plain;
}

} // namespace

ProtectedSecrets::ProtectedSecrets(SettingsStore& store) : store_(store) {}

QString ProtectedSecrets::keyFilePath() const
{
    const QString dir = store_.directory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/lsnProjects.key");
}

QByteArray ProtectedSecrets::readKey() const
{
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asks for one byte more than a key holds, so a 33-byte file is rejected instead of being cut
    // to a plausible 32-byte key.
    QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() != kKeyBytes) {
        wipe(key);
        return {};
    }
    return key;
}

// A key file of the wrong size can open nothing; it is replaced.
QByteArray ProtectedSecrets::keyForSealing()
{
    if (keyFilePath().isEmpty())
        return {};
    if (QByteArray key = readKey(); !key.isEmpty()) {
        // A key copied in with a looser mode is closed to others before it
        // seals anything more.
        RestrictToOwner(keyFilePath());
        return key;
    }
    if (QFile::exists(keyFilePath()))
        QFile::remove(keyFilePath());
    return createKey();
}

// The key is written to a private temporary file and renamed into place
// without replacing: when both programs start at once, the first key wins
// and the other program reads it instead of overwriting it.
QByteArray ProtectedSecrets::createKey()
{
    if (!QDir().mkpath(store_.directory()))
        return {};
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QTemporaryFile file(keyFilePath() + QStringLiteral(".XXXXXX"));
    // Permissions are narrowed before the key is written, and the flush brings out write errors
    // before the file gets its final name.
    const bool written = file.open() &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(key) == key.size() && file.flush();
    wipe(key);
    if (!written)
        return {};
    file.close();
    if (!QFile::rename(file.fileName(), keyFilePath()))
        file.remove();
    else
        file.setAutoRemove(false);
    // Read back from disk rather than returned from memory: if the rename lost to another program,
    // this yields the key that program put there.
    return readKey();
}

bool ProtectedSecrets::store(const QString& name, const QString& secret)
{
    if (secret.isEmpty())
        return clear(name);
    if (!sodiumReady())
        return false;
    QByteArray key = keyForSealing();
    if (key.isEmpty())
        return false;
    const QByteArray sealed = seal(secret.toUtf8(), key);
    wipe(key);
    return store_.setValue(name, QString::fromLatin1(sealed.toBase64()));
}

QString ProtectedSecrets::load(const QString& name) const
{
    const QString stored = store_.value(name);
    if (stored.isEmpty() || !sodiumReady())
        return {};
    // Characters outside the base64 alphabet fail the decode instead of being skipped, so text
    // that was never sealed is usually turned away here.
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray key = readKey();
    if (key.isEmpty())
        return {};
    const std::optional<QByteArray> plain = unseal(*decoded, key);
    wipe(key);
    if (!plain)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError means something only after
    // this line.
    QString text = utf8(*plain);
    return utf8.hasError() ? QString() : text;
}

bool ProtectedSecrets::clear(const QString& name)
{
    return store_.remove(name);
}

} // namespace lsn
