#pragma once

#include <QLockFile>
#include <QString>

namespace lsn {

// One running instance per user: a lock file in the user's runtime folder,
// held for the life of this object. A lock left behind by a process that no
// longer runs is taken over.
class SingleInstance
{
public:
    enum class Result {
        Acquired,      // this process is the only instance
        HeldByAnother, // a running process holds the lock
        Failed,        // no runtime folder or the lock file cannot be made
    };

    // `name` is the lock file's name, "OnlyOne" for the authoring program.
    explicit SingleInstance(const QString& name = QStringLiteral("OnlyOne"));

    QString lockFilePath() const { return path_; }

    // Takes the lock without waiting; Acquired again when already held.
    Result tryAcquire();
    bool isHeld() const { return lock_.isLocked(); }

private:
    QString path_;
    QLockFile lock_;
};

} // namespace lsn
