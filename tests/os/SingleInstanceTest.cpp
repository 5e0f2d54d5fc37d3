/*
 * Checks the lock file that lets one program instance run at a time: a live holder blocks others,
 * and a lock left by a dead process does not.
 */
#include "os/SingleInstance.h"

#include "os/UserFoldersGuard.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace lsn {
namespace {

using Result = SingleInstance::Result;

class SingleInstanceTest : public ::testing::Test
{
protected:
    test::UserFoldersGuard folders;
};

TEST_F(SingleInstanceTest, OnlyOneHolderAtATime)
{
    auto first = std::make_unique<SingleInstance>();
    EXPECT_EQ(first->lockFilePath(), folders.runtime() + QStringLiteral("/OnlyOne"));
    ASSERT_EQ(first->tryAcquire(), Result::Acquired);
    // Asking again while holding the lock is harmless and still reports Acquired.
    EXPECT_EQ(first->tryAcquire(), Result::Acquired);

    SingleInstance second;
    EXPECT_EQ(second.tryAcquire(), Result::HeldByAnother);
    EXPECT_FALSE(second.isHeld());

    // Destroying the holder releases the lock, and the same second object can then get it.
    first.reset();
    EXPECT_EQ(second.tryAcquire(), Result::Acquired);
}

// The pid of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
    EXPECT_TRUE(process.waitForStarted());
    // Read before waitForFinished(), since processId() is 0 once the process has ended.
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

TEST_F(SingleInstanceTest, LockOfAnEndedProcessIsTakenOver)
{
    // A real lock file with the holder's pid replaced by one that has ended,
    // as a crash would leave it.
    QByteArray content;
    {
        SingleInstance model(QStringLiteral("model"));
        ASSERT_EQ(model.tryAcquire(), Result::Acquired);
        content = test::readFile(model.lockFilePath());
    }
    const qint64 pid = endedProcessId();
    ASSERT_GT(pid, 0);
    // The pid is the first line of the file. Everything from the first line break on is kept, so
    // "12\nrest" becomes "34\nrest".
    content = QByteArray::number(pid) + content.mid(content.indexOf('\n'));

    SingleInstance instance;
    test::writeFile(instance.lockFilePath(), content);
    EXPECT_EQ(instance.tryAcquire(), Result::Acquired);
}

} // namespace
} // namespace lsn
