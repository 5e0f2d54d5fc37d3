#pragma once

#include "support/TempDir.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lsn::test {

// Points HOME, LSN_CONFIG_DIR and the XDG config, data, state, cache and runtime folders at
// fresh private folders for the life of the object, so that no test touches
// the real user's files; the previous values come back afterwards.
class UserFoldersGuard
{
public:
    UserFoldersGuard();
    ~UserFoldersGuard();
    UserFoldersGuard(const UserFoldersGuard&) = delete;
    UserFoldersGuard& operator=(const UserFoldersGuard&) = delete;

    QString root() const { return root_.path(); }
    QString home() const { return root_.file(QStringLiteral("home")); }
    QString config() const { return root_.file(QStringLiteral("config")); }
    QString data() const { return root_.file(QStringLiteral("data")); }
    QString runtime() const { return root_.file(QStringLiteral("run")); }
    QString state() const { return root_.file(QStringLiteral("state")); }
    QString cache() const { return root_.file(QStringLiteral("cache")); }

    // Sets (or, with an empty value, unsets) one variable until the end.
    void set(const char* name, const QString& value);

private:
    TempDir root_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

} // namespace lsn::test
