#include "os/UserFolders.h"
#include "os/UserFoldersGuard.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// The folder the recording journals live in: made on first use, private to
// the user, and movable by LSN_STATE_DIR.
TEST(StateDirectory, FollowsTheVariablesAndIsMadePrivate)
{
    test::UserFoldersGuard folders;
    const QString underXdg = folders.state() + QStringLiteral("/lsn");
    EXPECT_FALSE(QFileInfo::exists(underXdg));
    EXPECT_EQ(stateDirectory(), underXdg);
    ASSERT_TRUE(QFileInfo(underXdg).isDir());
    EXPECT_EQ(QFileInfo(underXdg).permissions().toInt() & 0x0777, 0x0700);

    folders.set("XDG_STATE_HOME", QStringLiteral("relative/is/ignored"));
    EXPECT_EQ(stateDirectory(), folders.home() + QStringLiteral("/.local/state/lsn"));

    const QString own = folders.root() + QStringLiteral("/日志 folder");
    folders.set("LSN_STATE_DIR", own);
    EXPECT_EQ(stateDirectory(), own);
    EXPECT_TRUE(QFileInfo(own).isDir());
}

} // namespace
} // namespace lsn
