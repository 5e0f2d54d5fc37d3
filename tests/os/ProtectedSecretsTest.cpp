/*
 * Checks that ProtectedSecrets keeps passwords in the settings file only in sealed form. store()
 * seals a secret with the key from a key file in the config folder and puts the text into
 * SettingsStore, and load() reverses this. The tests change the stored text or the key file behind
 * its back, and load() must then answer with an empty string.
 */
#include "os/ProtectedSecrets.h"

#include "core/text/GbkCodec.h"
#include "os/SettingsStore.h"
#include "os/UserFoldersGuard.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace lsn {
namespace {

const QString kName = QStringLiteral("PlayPasswd");
const QString kSecret = QStringLiteral("课件密码 pa55");

class ProtectedSecretsTest : public ::testing::Test
{
protected:
    // The guard comes first so that the settings path is worked out inside the test folders;
    // secrets holds on to settings and therefore follows it.
    test::UserFoldersGuard folders;
    SettingsStore settings;
    ProtectedSecrets secrets{settings};
};

TEST_F(ProtectedSecretsTest, StoredSecretIsSealedAndReadsBack)
{
    ASSERT_TRUE(secrets.store(kName, kSecret));
    const QString first = settings.value(kName);
    ASSERT_TRUE(secrets.store(kName, kSecret));
    EXPECT_NE(settings.value(kName), first) << "each value needs a fresh nonce";

    const QByteArray file = test::readFile(settings.filePath());
    // The secret is searched for in both encodings, since the settings file is written in code
    // page 936. The ASCII part has the same bytes in either, so it would also show up if only the
    // rest were hidden.
    EXPECT_FALSE(file.contains(kSecret.toUtf8()));
    EXPECT_FALSE(file.contains(encodeGbk(kSecret)));
    EXPECT_FALSE(file.contains("pa55"));

    // Another program of the same user reads it with the same key file.
    SettingsStore otherSettings;
    EXPECT_EQ(ProtectedSecrets(otherSettings).load(kName), kSecret);

    const QFileInfo key(secrets.keyFilePath());
    EXPECT_EQ(key.absolutePath(), folders.config());
    EXPECT_EQ(key.size(), ProtectedSecrets::kKeyBytes);
    // Qt also reports the current user's rights as separate User flags. With those masked out,
    // exactly owner read and write may remain, so any group or other right fails the test.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ProtectedSecretsTest, ClearingAndEmptySecretsRemoveTheEntry)
{
    ASSERT_TRUE(secrets.store(QStringLiteral("Password"), kSecret));
    ASSERT_TRUE(secrets.store(kName, kSecret));
    ASSERT_TRUE(secrets.clear(QStringLiteral("Password")));
    // Storing an empty secret removes the entry instead of sealing an empty text.
    ASSERT_TRUE(secrets.store(kName, QString()));
    EXPECT_FALSE(settings.contains(QStringLiteral("Password")));
    EXPECT_FALSE(settings.contains(kName));
    EXPECT_EQ(secrets.load(kName), QString());
}

TEST_F(ProtectedSecretsTest, TamperedOrForeignValuesReadAsEmpty)
{
    ASSERT_TRUE(secrets.store(kName, kSecret));
    const QString sealed = settings.value(kName);
    auto flipped = [](QString text, qsizetype at) {
        // An A becomes B and anything else becomes A, so the character always changes and stays
        // within the Base64 alphabet. The value then fails for its content, not its form.
        text[at] = text[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        return text;
    };
    const QString foreign[] = {
        flipped(sealed, 2),                 // nonce
        flipped(sealed, sealed.size() - 4), // sealed text
        sealed.left(sealed.size() - 8),     // cut short
        sealed.left(20),                    // shorter than nonce and tag
        QStringLiteral("pa55"),             // clear text from an old file
        QStringLiteral("@@not base64@@"),
        QStringLiteral("密码"),
        QString::fromLatin1(QByteArray(80, 'x').toBase64()),
    };
    for (const QString& value : foreign) {
        // Written through settings directly, because store() would seal the value.
        ASSERT_TRUE(settings.setValue(kName, value));
        EXPECT_EQ(secrets.load(kName), QString()) << value.toStdString();
    }
}

TEST_F(ProtectedSecretsTest, ValuesSealedUnderAnotherKeyReadAsEmpty)
{
    ASSERT_TRUE(secrets.store(kName, kSecret));
    const QByteArray key = test::readFile(secrets.keyFilePath());
    QByteArray otherKey = key;
    // One flipped bit keeps the key at its proper length, so the size check cannot be what rejects
    // it.
    otherKey[0] = static_cast<char>(otherKey[0] ^ 1);
    test::writeFile(secrets.keyFilePath(), otherKey);
    EXPECT_EQ(secrets.load(kName), QString());

    // A key file of the wrong size opens nothing and is replaced on the next store.
    test::writeFile(secrets.keyFilePath(), key.left(16));
    EXPECT_EQ(secrets.load(kName), QString());
    ASSERT_TRUE(secrets.store(kName, kSecret));
    EXPECT_EQ(QFileInfo(secrets.keyFilePath()).size(), ProtectedSecrets::kKeyBytes);
    EXPECT_EQ(secrets.load(kName), kSecret);
}

} // namespace
} // namespace lsn
