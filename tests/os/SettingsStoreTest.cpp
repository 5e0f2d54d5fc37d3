/*
 * Covers SettingsStore, which reads and writes the settings file in the config folder that the
 * programs share. Each test works on a real file under the guarded folders, often written by hand
 * first, and compares its raw bytes after a change. Together they show that reads fall back to
 * defaults without touching the disk, that a write keeps what it does not change, and that a
 * refused write changes nothing.
 */
#include "os/SettingsStore.h"

#include "core/text/GbkCodec.h"
#include "os/UserFolders.h"
#include "os/UserFoldersGuard.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace lsn {
namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    test::UserFoldersGuard folders;
};

TEST_F(SettingsStoreTest, FileLocationFollowsTheEnvironment)
{
    const QString other = folders.root() + QStringLiteral("/other");
    EXPECT_EQ(SettingsStore::defaultFilePath(),
              folders.config() + QStringLiteral("/lsnProjects.ini"));
    // Cleared first so that the folder can come only from XDG_CONFIG_HOME.
    folders.set("LSN_CONFIG_DIR", {});
    folders.set("XDG_CONFIG_HOME", other);
    EXPECT_EQ(configDirectory(), other);
    folders.set("XDG_CONFIG_HOME", QStringLiteral("relative/is/ignored"));
    // A relative XDG path is ignored, which leaves the standard .config folder under HOME.
    EXPECT_EQ(configDirectory(), folders.home() + QStringLiteral("/.config"));
}

TEST_F(SettingsStoreTest, MissingFileGivesDefaultsAndTheFirstWriteMakesIt)
{
    SettingsStore store;
    EXPECT_EQ(store.value(QStringLiteral("lnzPlayFile"), QStringLiteral("lsnPlay")),
              QStringLiteral("lsnPlay"));
    EXPECT_FALSE(store.contains(QStringLiteral("PlayUITop")));
    EXPECT_EQ(store.intValue(QStringLiteral("PenSize"), 3), 3);
    EXPECT_TRUE(store.flag(QStringLiteral("AutoScrollScreen"), true));
    // Reading must not create the folder; the first write below makes both folder and file.
    EXPECT_FALSE(QFileInfo::exists(store.directory()));

    ASSERT_TRUE(store.setValue(QStringLiteral("lnzPlayFile"), QStringLiteral("/opt/课件/lsnPlay")));
    ASSERT_TRUE(store.setInt(QStringLiteral("PlayUITop"), -30));
    ASSERT_TRUE(store.setFlag(QStringLiteral("AutoScrollScreen"), false));
    ASSERT_TRUE(store.setValue(QStringLiteral("PenSize"), QStringLiteral("3.5")));

    // A second store stands for the other program: nothing is cached.
    const SettingsStore other;
    EXPECT_EQ(other.value(QStringLiteral("lnzPlayFile")), QStringLiteral("/opt/课件/lsnPlay"));
    EXPECT_TRUE(other.contains(QStringLiteral("PlayUITop")));
    EXPECT_EQ(other.intValue(QStringLiteral("PlayUITop"), 0), -30);
    EXPECT_FALSE(other.flag(QStringLiteral("AutoScrollScreen"), true));
    // The stored text 3.5 is still there, but intValue() answers with the fallback when the text
    // is no whole number.
    EXPECT_EQ(other.intValue(QStringLiteral("PenSize"), 3), 3); // not a whole number

    EXPECT_TRUE(store.remove(QStringLiteral("PlayUITop")));
    // Removing a missing key also succeeds, unlike IniDocument::remove(): true here means that the
    // key is gone, not that it was there.
    EXPECT_TRUE(store.remove(QStringLiteral("PlayUITop")));
    EXPECT_FALSE(other.contains(QStringLiteral("PlayUITop")));
}

TEST_F(SettingsStoreTest, KeepsAWindowsFileInCodePage936)
{
    // The [lsn_v1] section comes last, so the new key must land at the very end, and the expected
    // file is simply the old bytes plus one line. That line has to take over both the CRLF ends
    // and the code page.
    const QByteArray windows = "[Options]\r\nX=1\r\n[lsn_v1]\r\nPauseMessage=" +
                               encodeGbk(QStringLiteral("听着听着别睡着噢。")) + "\r\n";
    SettingsStore store;
    // The store makes its folder only when it writes, so a file placed by hand needs the folder
    // first.
    ASSERT_TRUE(QDir().mkpath(store.directory()));
    test::writeFile(store.filePath(), windows);

    EXPECT_EQ(store.value(QStringLiteral("PauseMessage")), QStringLiteral("听着听着别睡着噢。"));
    ASSERT_TRUE(store.setValue(QStringLiteral("LogoFileLocation"), QStringLiteral("右下")));
    EXPECT_EQ(test::readFile(store.filePath()),
              windows + "LogoFileLocation=" + encodeGbk(QStringLiteral("右下")) + "\r\n");
    // The lock file used during a write must not stay behind.
    EXPECT_FALSE(QFileInfo::exists(store.filePath() + QStringLiteral(".lock")));
}

TEST_F(SettingsStoreTest, RefusedValueLeavesTheFileAlone)
{
    SettingsStore store;
    ASSERT_TRUE(store.setValue(QStringLiteral("A"), QStringLiteral("1")));
    const QByteArray before = test::readFile(store.filePath());
    // If accepted, the line break would plant a second key, PlayPasswd, in the file.
    EXPECT_FALSE(store.setValue(QStringLiteral("A"), QStringLiteral("1\nPlayPasswd=x")));
    // The emoji has no code in code page 936, so the path cannot be stored without loss.
    EXPECT_FALSE(store.setValue(QStringLiteral("lnzPlayFile"), QStringLiteral("/home/😀/lsnPlay")));
    EXPECT_EQ(test::readFile(store.filePath()), before);
}

// A damaged line costs only itself: the keys around it read and survive
// the next write, and the damaged bytes are written back as they were.
TEST_F(SettingsStoreTest, DamagedLinesKeepTheOthers)
{
    SettingsStore store;
    ASSERT_TRUE(QDir().mkpath(store.directory()));
    // The NUL is joined on as a separate character because a QByteArray made from a plain literal
    // ends at the first NUL.
    const QByteArray damaged = QByteArray("[lsn_v1]\nPenSize=9\nPlayUI") + '\0' +
                               QByteArray("Top=5\nAutoScrollScreen=0\n");
    test::writeFile(store.filePath(), damaged);

    EXPECT_EQ(store.intValue(QStringLiteral("PenSize"), 3), 9);
    // The name with the NUL inside is not taken for PlayUITop.
    EXPECT_FALSE(store.contains(QStringLiteral("PlayUITop")));
    EXPECT_EQ(store.value(QStringLiteral("AutoScrollScreen")), QStringLiteral("0"));

    ASSERT_TRUE(store.setValue(QStringLiteral("ColorType"), QStringLiteral("13")));
    EXPECT_EQ(test::readFile(store.filePath()), damaged + "ColorType=13\n");
    EXPECT_EQ(store.intValue(QStringLiteral("PenSize"), 3), 9);
}

// A file too large to be settings reads as defaults; the next write moves
// it aside instead of dropping what it holds.
TEST_F(SettingsStoreTest, OversizedFileIsMovedAsideByTheNextWrite)
{
    SettingsStore store;
    ASSERT_TRUE(QDir().mkpath(store.directory()));
    // The head is 19 bytes long, so the file is 19 bytes over the limit. Its PenSize=9 would show
    // up in the next check if the file were read in part.
    const QByteArray oversized =
        "[lsn_v1]\nPenSize=9\n" + QByteArray(SettingsStore::kMaxFileBytes, ';');
    test::writeFile(store.filePath(), oversized);

    EXPECT_EQ(store.intValue(QStringLiteral("PenSize"), 3), 3);
    // The key counts as absent already, so there is nothing to write and the file stays where it
    // is.
    EXPECT_TRUE(store.remove(QStringLiteral("PenSize")));
    EXPECT_EQ(test::readFile(store.filePath()), oversized);

    ASSERT_TRUE(store.setValue(QStringLiteral("ColorType"), QStringLiteral("13")));
    EXPECT_EQ(test::readFile(store.filePath()), QByteArray("[lsn_v1]\nColorType=13\n"));
    // The old content is kept whole under the .damaged name, while the new file starts with only
    // the key just set.
    EXPECT_EQ(test::readFile(store.filePath() + QStringLiteral(".damaged")), oversized);
}

} // namespace
} // namespace lsn
