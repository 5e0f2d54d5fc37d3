/*
 * Tests the files derived from a courseware: a copy with its password bytes cleared, and a player
 * program with a courseware attached behind it. The attached form ends in a four-byte trailer, and
 * finding or extracting the courseware starts from there. One test makes the disk appear full and
 * runs the courseware save and both exports through it, since each must keep the old target when
 * it fails.
 */
#include "core/format/PlatformCopy.h"
#include "core/format/SelfPlayingExe.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace lsn {
namespace {

TEST(PlatformCopy, ClearsThePasswordAndKeepsEverythingFromByte44)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    // The password is there so that the check for zero bytes below has something to clear.
    builder.page("p").events("strokes").password("secret");
    const QString source = dir.file("lesson.lsn");
    ASSERT_TRUE(builder.save(source));
    const QByteArray original = test::readFile(source);

    ASSERT_TRUE(ExportPlatformCopy(source, source + "p"));
    const QByteArray copy = test::readFile(source + "p");
    ASSERT_EQ(copy.size(), original.size());
    // Bytes 0 to 10 stay, 12 to 43 become zero and those from 44 on stay. Byte 11 is covered by
    // none of the checks.
    EXPECT_EQ(copy.left(11), original.left(11));
    EXPECT_EQ(copy.mid(12, 32), QByteArray(32, '\0'));
    EXPECT_EQ(copy.mid(44), original.mid(44));

    EXPECT_FALSE(ExportPlatformCopy(dir.file("missing.lsn"), dir.file("x.lsnp")));
    // 20 bytes are fewer than the 44-byte header, so the export fails, and it must not leave a
    // target file.
    test::writeFile(dir.file("short.lsn"), QByteArray(20, '\x04'));
    EXPECT_FALSE(ExportPlatformCopy(dir.file("short.lsn"), dir.file("short.lsnp")));
    EXPECT_FALSE(QFile::exists(dir.file("short.lsnp")));
}

TEST(PlatformCopy, BatchFindsLsnFilesBreadthFirstInAnyCase)
{
    test::TempDir dir;
    QDir root(dir.path());
    // b is made before a, yet the search must list a first.
    ASSERT_TRUE(root.mkpath("b/deep"));
    ASSERT_TRUE(root.mkpath("a"));
    test::CoursewareBuilder builder;
    builder.page("p");
    const QByteArray bytes = builder.bytes();
    for (const char* name :
         {"top.lsn", "a/UPPER.LSN", "b/deep/nested.Lsn", "b/not.lsnp", "b/x.txt"})
        test::writeFile(dir.file(name), bytes);
    // Named like a courseware, but another kind of file: it gets no copy.
    test::writeFile(dir.file("b/renamed.lsn"), "root:x:0:0:root:/root:/bin/bash\n");

    const QStringList found = FindCoursewareFiles(dir.path());
    // Files of one level come before those of the next, so b/deep is last. The ending .lsn matches
    // in any case, .lsnp does not match, and the search goes by name alone, so renamed.lsn is
    // found too.
    const QStringList expected = {dir.file("top.lsn"), dir.file("a/UPPER.LSN"),
                                  dir.file("b/renamed.lsn"), dir.file("b/deep/nested.Lsn")};
    EXPECT_EQ(found, expected);

    // Returns the paths written, not the paths tried: three for four files. A file that is no
    // courseware is passed over without stopping the batch.
    const QStringList written = ExportPlatformCopies(found);
    ASSERT_EQ(written.size(), 3);
    // The "p" is added to the name as it stands, so the capitals stay.
    EXPECT_EQ(written[1], dir.file("a/UPPER.LSNp"));
    for (const QString& path : written)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("b/renamed.lsnp")));
}

TEST(SelfPlayingExe, AppendsCoursewareAndTrailerAndReadsItBack)
{
    test::TempDir dir;
    // The last four bytes of a bare player are its trailer, and 0 says that nothing is attached.
    const QByteArray player = test::noiseBytes(5000) + QByteArray(4, '\0');
    test::writeFile(dir.file("lsnPlay"), player);
    // The output must be executable as well, which is checked below.
    QFile::setPermissions(dir.file("lsnPlay"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test::CoursewareBuilder builder;
    builder.page("p").events("e");
    ASSERT_TRUE(builder.save(dir.file("lesson.lsn")));
    const QByteArray lesson = test::readFile(dir.file("lesson.lsn"));

    EXPECT_FALSE(FindEmbeddedCourseware(dir.file("lsnPlay"))) << "trailer 0: nothing embedded";
    ASSERT_TRUE(BuildSelfPlayingExe(dir.file("lsnPlay"), dir.file("lesson.lsn"),
                                    dir.file("lesson.lsn.exe")));
    const QByteArray exe = test::readFile(dir.file("lesson.lsn.exe"));
    const auto trailer = qFromLittleEndian<quint32>(exe.constData() + exe.size() - 4);
    // The trailer counts the courseware plus its own four bytes, little-endian. Taking it from the
    // file size therefore gives the length of the player, whose old zero trailer stays inside as
    // ordinary bytes.
    EXPECT_EQ(trailer, static_cast<quint32>(lesson.size() + 4));
    EXPECT_EQ(exe.left(exe.size() - trailer), player);
    EXPECT_TRUE(QFileInfo(dir.file("lesson.lsn.exe")).isExecutable());

    const auto embedded = FindEmbeddedCourseware(dir.file("lesson.lsn.exe"));
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->offset, player.size());
    EXPECT_EQ(embedded->size, lesson.size());
    ASSERT_TRUE(ExtractEmbeddedCourseware(dir.file("lesson.lsn.exe"), dir.file("out.lsn")));
    EXPECT_EQ(test::readFile(dir.file("out.lsn")), lesson);

    // The target may not be the player itself; missing inputs write nothing.
    EXPECT_FALSE(
        BuildSelfPlayingExe(dir.file("lsnPlay"), dir.file("lesson.lsn"), dir.file("lsnPlay")));
    EXPECT_EQ(test::readFile(dir.file("lsnPlay")), player);
    EXPECT_FALSE(BuildSelfPlayingExe(dir.file("none"), dir.file("lesson.lsn"), dir.file("y")));
    EXPECT_FALSE(QFile::exists(dir.file("y")));
}

// A disk that fills up part way through a small file: every writer
// reports the failure and leaves the file that was there before.
TEST(DerivedFiles, ShortWriteFailsAndKeepsTheOldFile)
{
    test::TempDir dir;
    // The player has 304 bytes and a courseware with one page at least 44 + 76 = 120, so each
    // output crosses the 64-byte limit set below.
    test::writeFile(dir.file("lsnPlay"), test::noiseBytes(300) + QByteArray(4, '\0'));
    test::CoursewareBuilder builder;
    builder.page("p").events("e");
    ASSERT_TRUE(builder.save(dir.file("lesson.lsn")));
    const QByteArray old("the file that was there");
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> writers = {
        {"courseware", [&](const QString& t) { return builder.courseware().SaveToFile(t); }},
        {"platform copy",
         [&](const QString& t) { return ExportPlatformCopy(dir.file("lesson.lsn"), t); }},
        {"self-playing",
         [&](const QString& t) {
             return BuildSelfPlayingExe(dir.file("lsnPlay"), dir.file("lesson.lsn"), t);
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const QString target = dir.file("target");
        // The old content is put back for each writer, so a failure in one round does not carry
        // over into the next.
        test::writeFile(target, old);
        bool written = true;
        {
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write call fails instead and the writer can report it.
            const auto handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            // Only the soft limit is lowered. The hard one stays, so the process may raise the
            // soft limit again afterwards.
            limit.rlim_cur = 64; // the file system's "full"
            setrlimit(RLIMIT_FSIZE, &limit);
            written = write(target);
            // The limit holds for the whole process, so it is lifted before any check runs and
            // before the next round writes its files.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(test::readFile(target), old);
        // The three are the player, the lesson and the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no temporary file left";
    }
}

TEST(SelfPlayingExe, ImplausibleTrailersMeanNothingEmbedded)
{
    test::TempDir dir;
    // Gives 100 bytes of noise and a little-endian trailer, 104 bytes in all, so 104 is the
    // largest trailer that fits and 105 is one too many.
    const auto withTrailer = [](quint32 value) {
        QByteArray bytes = test::noiseBytes(100);
        char t[4];
        qToLittleEndian<quint32>(value, t);
        return bytes + QByteArray(t, 4);
    };
    // Two bytes cannot hold a trailer. 3 is less than the trailer's own length, and 4 leaves 0
    // bytes of courseware. 0xFFFFFFFF would be -1 as a signed number and must be taken as a huge
    // length.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"tiny file", QByteArray("ab")},
        {"trailer 0", withTrailer(0)},
        {"trailer below 4", withTrailer(3)},
        {"trailer 4: empty courseware", withTrailer(4)},
        {"trailer beyond the file", withTrailer(105)},
        {"trailer near 4 GiB", withTrailer(0xFFFFFFFFu)},
    };
    for (const auto& c : cases) {
        test::writeFile(dir.file("p"), c.bytes);
        EXPECT_FALSE(FindEmbeddedCourseware(dir.file("p"))) << c.name;
        EXPECT_FALSE(ExtractEmbeddedCourseware(dir.file("p"), dir.file("o"))) << c.name;
    }
    // The upper bound still counts: 104 - 4 = 100 bytes from offset 0, with no player in front.
    // The content is noise, so the search goes by the trailer and does not ask for a courseware
    // header.
    test::writeFile(dir.file("p"), withTrailer(104));
    const auto whole = FindEmbeddedCourseware(dir.file("p"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->offset, 0);
    EXPECT_EQ(whole->size, 100);
}

} // namespace
} // namespace lsn
