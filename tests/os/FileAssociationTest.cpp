#include "os/FileAssociation.h"

#include "os/UserFolders.h"
#include "os/UserFoldersGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace lsn {
namespace {

// Exec values as they stand in the file: quoted per the Exec rules (\" \` \$
// \\ inside quotes, %% for a literal percent), then every backslash doubled
// by the string escape of desktop entry values.
TEST(FileAssociation, ExecLineQuotesThePlayerPath)
{
    struct Case
    {
        QString program;
        // An empty string means the program is refused. A path with a slash must be absolute,
        // while a bare name passes. A line break is refused because the text after it would stand
        // as an entry line of its own. In /x/a\b the quoting makes two backslashes and the string
        // escape makes four.
        QString exec;
    } cases[] = {
        {QStringLiteral("/opt/lsn/lsnPlay"), QStringLiteral("\"/opt/lsn/lsnPlay\" %f")},
        {QStringLiteral("/home/a b/课件 播放"), QStringLiteral("\"/home/a b/课件 播放\" %f")},
        {QStringLiteral("/x/\"q\"$HOME`id`"), QStringLiteral(R"("/x/\\"q\\"\\$HOME\\`id\\`" %f)")},
        {QStringLiteral("/x/a\\b"), QStringLiteral(R"("/x/a\\\\b" %f)")},
        {QStringLiteral("/x/100%/%f;rm *'|&"), QStringLiteral("\"/x/100%%/%%f;rm *'|&\" %f")},
        {QStringLiteral("lsnPlay"), QStringLiteral("\"lsnPlay\" %f")},
        {QStringLiteral("bin/lsnPlay"), QString()},
        {QStringLiteral("/x/a\nExec=evil"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileAssociation::execLine(c.program), c.exec) << c.program.toStdString();
}

class FileAssociationTest : public ::testing::Test
{
protected:
    // Must stay above association: members are built in order, and dataDirectory() has to run
    // after the guard has redirected the folders.
    test::UserFoldersGuard folders;
    FileAssociation association{dataDirectory()};
};

TEST_F(FileAssociationTest, WritesTheTypeAndTheEntryOnlyWhenMissingOrChanged)
{
    using Registration = FileAssociation::Result;
    EXPECT_EQ(association.desktopFilePath(),
              folders.data() + QStringLiteral("/applications/lsnPlay.desktop"));
    EXPECT_EQ(association.mimeFilePath(),
              folders.data() + QStringLiteral("/mime/packages/lsn.xml"));

    const QString player = QStringLiteral("/opt/课件 %1/lsnPlay");
    ASSERT_EQ(association.registerPlayer(player), Registration::Written);
    const QString entry = QString::fromUtf8(test::readFile(association.desktopFilePath()));
    EXPECT_EQ(entry, QStringLiteral("[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Name=Lumo课件播放器\n"
                                    "Exec=\"/opt/课件 %%1/lsnPlay\" %f\n"
                                    "TryExec=/opt/课件 %1/lsnPlay\n"
                                    "MimeType=application/x-lsn;application/x-lsnn;"
                                    "application/x-lsnf;\n"
                                    "NoDisplay=true\n"
                                    "Terminal=false\n"));
    const QByteArray mime = test::readFile(association.mimeFilePath());
    // The courseware, a student's notes and an artwork, each by its name.
    const char* types[][3] = {{"application/x-lsn", "*.lsn", "Lumo文件类型"},
                              {"application/x-lsnn", "*.lsnn", "Lumo笔记文件"},
                              {"application/x-lsnf", "*.lsnf", "Lumo书法绘画文件"}};
    for (const auto& [type, glob, comment] : types)
        EXPECT_TRUE(mime.contains(
            QStringLiteral("<mime-type type=\"%1\">\n"
                           "    <comment>%2</comment>\n"
                           "    <glob pattern=\"%3\"/>\n")
                .arg(QLatin1String(type), QString::fromUtf8(comment), QLatin1String(glob))
                .toUtf8()))
            << type;

    EXPECT_EQ(association.registerPlayer(player), Registration::Unchanged);

    test::writeFile(association.mimeFilePath(), "damaged");
    EXPECT_EQ(association.registerPlayer(player), Registration::Written);
    EXPECT_EQ(test::readFile(association.mimeFilePath()), mime);

    ASSERT_EQ(association.registerPlayer(QStringLiteral("/usr/bin/lsnPlay")),
              Registration::Written);
    EXPECT_TRUE(
        test::readFile(association.desktopFilePath()).contains("\nExec=\"/usr/bin/lsnPlay\" %f\n"));

    const QByteArray before = test::readFile(association.desktopFilePath());
    EXPECT_EQ(association.registerPlayer(QStringLiteral("relative/lsnPlay")), Registration::Failed);
    EXPECT_EQ(test::readFile(association.desktopFilePath()), before);
}

// An installed player (its desktop entry in the installation's data folder
// beside its program folder) is registered by its installation: nothing in
// the user's folder may shadow the installed entry. The same program run
// from its build folder still registers itself.
TEST_F(FileAssociationTest, AnInstalledPlayerLeavesTheRegistrationToItsInstallation)
{
    using Registration = FileAssociation::Result;
    test::TempDir dir;
    const QString installed = dir.file(QStringLiteral("prefix/bin/lsnPlay"));
    const QString entry = dir.file(QStringLiteral("prefix/share/applications/lsn-player.desktop"));
    const QString built = dir.file(QStringLiteral("build/src/apps/player/lsnPlay"));
    const QString linked = dir.file(QStringLiteral("links/lsnPlay"));
    for (const QString& file : {installed, entry, built}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        test::writeFile(file, "x");
    }
    ASSERT_TRUE(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("links"))));
    ASSERT_TRUE(QFile::link(installed, linked));

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFileInfo(installed).absolutePath().toUtf8());
    const QString byName = FileAssociation::installedEntryFor(QStringLiteral("lsnPlay"));
    qputenv("PATH", path);
    EXPECT_EQ(QFileInfo(byName).canonicalFilePath(), QFileInfo(entry).canonicalFilePath());

    for (const QString& program : {installed, linked}) {
        EXPECT_EQ(QFileInfo(FileAssociation::installedEntryFor(program)).canonicalFilePath(),
                  QFileInfo(entry).canonicalFilePath())
            << program.toStdString();
        EXPECT_EQ(association.registerPlayer(program), Registration::Installed);
    }
    EXPECT_FALSE(QFile::exists(association.desktopFilePath()));
    EXPECT_FALSE(QFile::exists(association.mimeFilePath()));

    EXPECT_TRUE(FileAssociation::installedEntryFor(built).isEmpty());
    EXPECT_EQ(association.registerPlayer(built), Registration::Written);
}

} // namespace
} // namespace lsn
