/*
 * Gives tests a temporary folder and whole-file reading and writing.
 */
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace lsn::test {

TempDir::TempDir()
{
    EXPECT_TRUE(dir_.isValid());
}

// A file that cannot be opened reads as empty, just like an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace lsn::test
