#pragma once

#include <QString>
#include <QTemporaryDir>

namespace lsn::test {

// A private folder removed with everything in it when the test ends.
class TempDir
{
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace lsn::test
