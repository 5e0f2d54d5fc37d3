/*
 * Redirects the user's folders by changing environment variables, and records each old value in
 * saved_ so that the destructor can undo the changes.
 */
#include "os/UserFoldersGuard.h"

#include <QDir>
#include <gtest/gtest.h>

namespace lsn::test {

UserFoldersGuard::UserFoldersGuard()
{
    const QFile::Permissions privateDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Only these two are created. The others stay missing so that tests can watch them being made
    // on first use.
    for (const QString& dir : {home(), runtime()})
        EXPECT_TRUE(QDir().mkdir(dir, privateDir)) << dir.toStdString();
    set("HOME", home());
    set("LSN_CONFIG_DIR", config());
    set("XDG_CONFIG_HOME", config());
    set("XDG_DATA_HOME", data());
    set("XDG_RUNTIME_DIR", runtime());
    set("XDG_STATE_HOME", state());
    set("XDG_CACHE_HOME", cache());
    set("LSN_STATE_DIR", {});
}

UserFoldersGuard::~UserFoldersGuard()
{
    // Undone newest first: a variable set twice ends with its oldest saved value, the one from
    // before the guard.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            qputenv(it->first, *it->second);
        else
            qunsetenv(it->first);
    }
}

void UserFoldersGuard::set(const char* name, const QString& value)
{
    std::optional<QByteArray> previous;
    if (qEnvironmentVariableIsSet(name))
        previous = qgetenv(name);
    // Only the pointer is kept, so name must outlive the guard, as a string literal does.
    saved_.emplace_back(name, previous);
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

} // namespace lsn::test
