// What the programs keep of a user's lessons and secrets is the user's
// alone: every such file 0600 and its folders 0700, after the first write
// and after a write over what an older version left open to others.
#include "apps/player/PreviewCache.h"
#include "media/documents/DocumentCache.h"
#include "os/ProtectedSecrets.h"
#include "os/SettingsStore.h"
#include "os/UserFoldersGuard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using namespace lsn;

namespace {

// In octal, as ls and chmod say it; "missing" when there is no such file.
std::string permissionBits(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return QString::number(st.st_mode & 07777, 8).toStdString();
}

void setPermissionBits(const QString& path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
}

struct Kept
{
    QStringList files;
    QStringList folders;
};

TEST(PrivateFiles, WhatTheProgramsKeepIsTheOwnersAlone)
{
    test::UserFoldersGuard folders;
    const QString lesson = folders.root() + QStringLiteral("/lesson.lsn");
    QFile(lesson).open(QIODevice::WriteOnly);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);

    struct Case
    {
        const char* name;
        std::function<Kept()> write; // writes, and names what it wrote
    };
    const Case cases[] = {
        {"settings",
         [] {
             SettingsStore store;
             EXPECT_TRUE(store.setValue(QStringLiteral("PenSize"), QStringLiteral("3")));
             return Kept{{store.filePath()}, {}};
         }},
        {"protected secret and its key",
         [] {
             SettingsStore store;
             ProtectedSecrets secrets(store);
             EXPECT_TRUE(secrets.store(QStringLiteral("LockPassword"), QStringLiteral("s3cret")));
             return Kept{{store.filePath(), secrets.keyFilePath()}, {}};
         }},
        {"section preview",
         [&] {
             const player::PreviewCache cache;
             const auto entry = cache.entryFor(lesson, QSize(40, 30));
             EXPECT_TRUE(cache.store(entry, 0, picture));
             return Kept{{cache.picturePath(entry, 0)}, {cache.folder(), entry.folder}};
         }},
        {"converted document",
         [] {
             const DocumentCache cache;
             EXPECT_TRUE(cache.storePdf(QStringLiteral("d1"), "%PDF-1.4"));
             return Kept{{cache.pdfPath(QStringLiteral("d1"))}, {cache.folder()}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Kept fresh = c.write();
        ASSERT_FALSE(fresh.files.isEmpty());
        for (const QString& file : fresh.files)
            EXPECT_EQ(permissionBits(file), "600") << file.toStdString();
        for (const QString& folder : fresh.folders)
            EXPECT_EQ(permissionBits(folder), "700") << folder.toStdString();

        for (const QString& file : fresh.files)
            setPermissionBits(file, 0644);
        for (const QString& folder : fresh.folders)
            setPermissionBits(folder, 0755);
        const Kept again = c.write();
        for (const QString& file : again.files)
            EXPECT_EQ(permissionBits(file), "600") << "tightened " << file.toStdString();
        for (const QString& folder : again.folders)
            EXPECT_EQ(permissionBits(folder), "700") << "tightened " << folder.toStdString();
    }
}

} // namespace
