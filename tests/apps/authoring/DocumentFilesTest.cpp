/*
 * Saves and opens courseware through DocumentFiles on real files in a temporary folder. One test
 * saves once, makes the folder immutable and compares the bytes on disk after two more attempts;
 * the other takes a two-page file with a password through open, save and a second open. A scripted
 * prompter gives the passwords and collects the messages, so the tests see what the user would be
 * told.
 */
#include "apps/authoring/DocumentFiles.h"

#include "EditorTestSupport.h"
#include "core/format/StreamZLibListV3.h"
#include "support/CoursewareBuilder.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::DocumentFiles;

// Makes a folder unwritable even for root (the immutable attribute) while
// it lives.
class FrozenFolder
{
public:
    explicit FrozenFolder(QString path) : path_(std::move(path))
    {
        const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
        // Exit code 0 is the sign that the attribute was set. If chattr is missing or refuses,
        // frozen_ stays false and the destructor has nothing to undo.
        frozen_ =
            !chattr.isEmpty() && QProcess::execute(chattr, {QStringLiteral("+i"), path_}) == 0;
    }
    // An immutable folder cannot be emptied or removed, so the attribute has to come off before
    // the TempDir is destroyed. Locals die in reverse order, so declare this object after the
    // folder it freezes.
    ~FrozenFolder()
    {
        if (frozen_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool frozen() const { return frozen_; }

private:
    QString path_;
    bool frozen_ = false;
};

TEST(DocumentFiles, FailedSaveLeavesTheOldFileAndSaysSo)
{
    TempDir dir;
    ScriptedPrompter prompter;
    DocumentFiles files(prompter);
    CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节")).events(QByteArray(12, '\0'));
    const std::vector pages{builder.currentPage()};
    const QString path = dir.file(QStringLiteral("课件.lsn"));
    ASSERT_TRUE(files.save(path, pages, {}));
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());

    // The extra 24 bytes make the page differ from the file, so a save that got through would show
    // in the byte comparison below.
    builder.currentPage()->EventStream->write(QByteArray(24, '\0'));
    FrozenFolder frozen(dir.path());
    if (!frozen.frozen())
        GTEST_SKIP() << "chattr +i is not available here";
    EXPECT_FALSE(files.save(path, pages, {}));
    EXPECT_FALSE(files.save(dir.file(QStringLiteral("新.lsn")), pages, {}));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(files.fileName(), path) << "a failed save names no new file";
    ASSERT_EQ(prompter.messages.size(), 2u);
    // Message 0 belongs to the save over the existing file; the save under a new name accounts for
    // the second.
    EXPECT_TRUE(
        prompter.messages[0].text.startsWith(QStringLiteral("课件保存失败，原有文件未被改动。")));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Error);
}

// Saving writes every page the document holds, not only the one being
// edited, and keeps the password the file was opened with.
TEST(DocumentFiles, OpenedPagesAndPasswordSurviveASave)
{
    TempDir dir;
    ScriptedPrompter prompter;
    CoursewareBuilder builder;
    builder.password(QStringLiteral(" secret "));
    builder.page(QStringLiteral("第 1 节")).events(QByteArray(12, '\0'));
    builder.page(QStringLiteral("第 2 节")).audio(QByteArray(1625, 'v')).duration(1);
    const QString path = dir.file(QStringLiteral("two.lsn"));
    ASSERT_TRUE(builder.save(path));

    DocumentFiles files(prompter);
    // The file was built with blanks around its password and opens without them, so the blanks do
    // not count.
    prompter.passwordAnswers = {QStringLiteral("secret")};
    const auto pages = files.open(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(files.password(), QStringLiteral("secret"));
    const QString copy = dir.file(QStringLiteral("copy.lsn"));
    ASSERT_TRUE(files.save(copy, pages, {}));
    EXPECT_EQ(files.fileName(), copy);

    DocumentFiles again(prompter);
    prompter.passwordAnswers = {QStringLiteral("secret")};
    const auto reread = again.open(copy);
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[1]->Entry.title(), QStringLiteral("第 2 节"));
    EXPECT_EQ(reread[1]->AudioStream->bytes(), QByteArray(1625, 'v'));
    // One request for each of the two opens; the save in between asks for none.
    EXPECT_EQ(prompter.passwordRequests.size(), 2u);
}

} // namespace
} // namespace lsn::test
