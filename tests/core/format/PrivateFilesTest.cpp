#include "core/format/PrivateFiles.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lsn {
namespace {

// In octal, as ls and chmod say it; "missing" when there is no such file.
std::string permissionBits(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QString::number(st.st_mode & 07777, 8).toStdString();
}

// Sets the process's umask for one test and puts the old one back.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

// A fresh file and one left open to others end up the same: the owner's
// alone, whatever the umask lets through, with nothing left beside them.
TEST(PrivateFiles, WritesTheOwnersFileWhateverTheUmaskAndTheOldMode)
{
    struct Case
    {
        const char* name;
        mode_t umask;
        int oldMode; // -1: no file before
    };
    for (const Case& c : {Case{"fresh, umask 022", 022, -1}, Case{"fresh, umask 000", 0, -1},
                          Case{"fresh, umask 077", 077, -1}, Case{"fresh, umask 277", 0277, -1},
                          Case{"was 0644", 022, 0644}, Case{"was 0666, umask 000", 0, 0666}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString path = dir.file("settings.ini");
        if (c.oldMode >= 0) {
            test::writeFile(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.oldMode)), 0);
        }
        const UmaskScope mask(c.umask);
        QString error;
        ASSERT_TRUE(WritePrivateFile(path, "new bytes", &error)) << error.toStdString();
        EXPECT_EQ(permissionBits(path), "600");
        EXPECT_EQ(test::readFile(path), QByteArray("new bytes"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("settings.ini")});
    }
}

TEST(PrivateFiles, ALinkKeepsPointingAtTheFileItReplaces)
{
    test::TempDir dir;
    const QString real = dir.file("real.ini");
    const QString link = dir.file("link.ini");
    test::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(WritePrivateFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readFile(real), QByteArray("new"));
    EXPECT_EQ(permissionBits(real), "600");
}

// A disk that fills part way (here a file-size limit) and a folder that is
// not there both fail without touching the old file or leaving a part.
TEST(PrivateFiles, AFailedWriteLeavesTheOldFileAsItWas)
{
    test::TempDir dir;
    const QString path = dir.file("settings.ini");
    test::writeFile(path, "old");
    QString error;
    bool written = true;
    {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        written = WritePrivateFile(path, QByteArray(4096, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    EXPECT_EQ(test::readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(WritePrivateFile(dir.file("missing/settings.ini"), "new"));
}

// Missing folders are made private; of those that were there only the last
// is tightened, since the ones above may be the user's own.
TEST(PrivateFiles, FoldersAreMadeAndTightenedToTheOwner)
{
    test::TempDir dir;
    const QString shared = dir.file("cache");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    {
        const UmaskScope mask(0);
        ASSERT_TRUE(MakePrivateFolder(shared + QStringLiteral("/lsn/previews")));
    }
    EXPECT_EQ(permissionBits(shared), "755");
    EXPECT_EQ(permissionBits(shared + QStringLiteral("/lsn")), "700");
    EXPECT_EQ(permissionBits(shared + QStringLiteral("/lsn/previews")), "700");

    ASSERT_TRUE(MakePrivateFolder(shared));
    EXPECT_EQ(permissionBits(shared), "700");

    test::writeFile(dir.file("file"), "x");
    EXPECT_FALSE(MakePrivateFolder(dir.file("file")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("file")).constData(), 0664), 0);
    EXPECT_TRUE(RestrictToOwner(dir.file("file")));
    EXPECT_EQ(permissionBits(dir.file("file")), "600");
    EXPECT_FALSE(RestrictToOwner(dir.file("nothing")));
}

} // namespace
} // namespace lsn
