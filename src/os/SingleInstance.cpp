#include "os/SingleInstance.h"

#include "os/UserFolders.h"

namespace lsn {

namespace {

QString lockPath(const QString& name)
{
    const QString dir = runtimeDirectory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

} // namespace

SingleInstance::SingleInstance(const QString& name) : path_(lockPath(name)), lock_(path_)
{
    // The lock lives as long as the program; only a dead holder makes it stale,
    // never its age.
    lock_.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::tryAcquire()
{
    if (path_.isEmpty())
        return Result::Failed;
    if (lock_.isLocked() || lock_.tryLock(0))
        return Result::Acquired;
    return lock_.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Failed;
}

} // namespace lsn
