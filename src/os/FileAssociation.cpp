#include "os/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <utility>

namespace lsn {

namespace {

struct FileType
{
    const char* mimeType;
    const char* comment;
    const char* glob;
};

const FileType kFileTypes[] = {
    {FileAssociation::kMimeType, "Lumo文件类型", "*.lsn"},
    {FileAssociation::kNotesMimeType, "Lumo笔记文件", "*.lsnn"},
    {FileAssociation::kArtworkMimeType, "Lumo书法绘画文件", "*.lsnf"},
};
const QString kPlayerName = QStringLiteral("Lumo课件播放器");

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Accepts an absolute path or a bare name to be looked up. A relative path such as bin/player is
// refused, because it would depend on the current folder; a line break would end the Exec line
// early.
bool usableProgram(const QString& program)
{
    if (program.isEmpty() || hasControlCharacters(program))
        return false;
    return QDir::isAbsolutePath(program) || !program.contains(QLatin1Char('/'));
}

// The string escape of desktop entry values, applied after the Exec quoting.
QString escapedValue(QString value)
{
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QByteArray desktopEntry(const QString& playerPath)
{
    QString mimeTypes;
    for (const FileType& type : kFileTypes)
        mimeTypes += QLatin1String(type.mimeType) + QLatin1Char(';');
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "TryExec=%3\n"
                                        "MimeType=%4\n"
                                        "NoDisplay=true\n"
                                        "Terminal=false\n")
                             .arg(kPlayerName, FileAssociation::execLine(playerPath),
                                  escapedValue(playerPath), mimeTypes);
    return text.toUtf8();
}

QByteArray mimePackage()
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const FileType& type : kFileTypes)
        text += QStringLiteral("  <mime-type type=\"%1\">\n"
                               "    <comment>%2</comment>\n"
                               "    <glob pattern=\"%3\"/>\n"
                               "  </mime-type>\n")
                    .arg(QLatin1String(type.mimeType), QString::fromUtf8(type.comment),
                         QLatin1String(type.glob));
    text += QStringLiteral("</mime-info>\n");
    return text.toUtf8();
}

// A file that is missing or cannot be read counts as different. Comparing sizes first spares
// reading a file that cannot match.
bool sameContent(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes;
}

FileAssociation::Result writeIfChanged(const QString& path, const QByteArray& bytes)
{
    if (sameContent(path, bytes))
        return FileAssociation::Result::Unchanged;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return FileAssociation::Result::Failed;
    // Replaces the file as a whole, so a reader never meets half an entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return FileAssociation::Result::Failed;
    return FileAssociation::Result::Written;
}

// A tool that is not installed is skipped silently, and nobody waits for one that starts.
void startDetached(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}

} // namespace

FileAssociation::FileAssociation(QString dataDirectory) : dataDirectory_(std::move(dataDirectory))
{}

QString FileAssociation::desktopFilePath() const
{
    return dataDirectory_ + QStringLiteral("/applications/lsnPlay.desktop");
}

QString FileAssociation::mimeFilePath() const
{
    return dataDirectory_ + QStringLiteral("/mime/packages/lsn.xml");
}

QString FileAssociation::execLine(const QString& program)
{
    if (!usableProgram(program))
        return {};
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        // A lone '%' would start a field code.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
    }
    // The value escape doubles the backslashes added above: /opt/a$b is first quoted as
    // "/opt/a\$b" and then stored as "/opt/a\\$b". The field code %f stays outside the quotes,
    // where it is replaced by the opened file.
    return escapedValue(QLatin1Char('"') + quoted + QLatin1Char('"')) + QStringLiteral(" %f");
}

QString FileAssociation::installedEntryFor(const QString& program)
{
    if (!usableProgram(program))
        return {};
    const QString path =
        QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    // The data folder lies where the installation put it relative to the
    // programs' folder (share/ beside bin/ in the usual layout).
    const auto entryBeside = [](const QString& file) -> QString {
        const QString entry = QFileInfo(file).absolutePath() +
                              QStringLiteral("/" LSN_DATA_FROM_BIN "/applications/") +
                              QLatin1String(kInstalledEntry);
        return QFileInfo(entry).isFile() ? QDir::cleanPath(entry) : QString();
    };
    QString entry = entryBeside(path);
    if (entry.isEmpty()) {
        // The program may be a symbolic link in another folder, so the search is repeated beside
        // the file it leads to. The canonical path is empty when that file does not exist.
        const QString target = QFileInfo(path).canonicalFilePath();
        if (!target.isEmpty() && target != path)
            entry = entryBeside(target);
    }
    return entry;
}

FileAssociation::Result FileAssociation::registerPlayer(const QString& playerPath) const
{
    if (dataDirectory_.isEmpty() || !usableProgram(playerPath))
        return Result::Failed;
    if (!installedEntryFor(playerPath).isEmpty())
        return Result::Installed;
    // If this fails the desktop entry is not written; if the entry fails later, the MIME package
    // stays.
    const Result mime = writeIfChanged(mimeFilePath(), mimePackage());
    if (mime == Result::Failed)
        return Result::Failed;
    const Result desktop = writeIfChanged(desktopFilePath(), desktopEntry(playerPath));
    if (desktop == Result::Failed)
        return Result::Failed;
    return mime == Result::Written || desktop == Result::Written ? Result::Written
                                                                 : Result::Unchanged;
}

void FileAssociation::refreshDesktopCaches() const
{
    // The tool takes the mime folder itself, not the packages folder inside it.
    startDetached(QStringLiteral("update-mime-database"), dataDirectory_ + QStringLiteral("/mime"));
    startDetached(QStringLiteral("update-desktop-database"),
                  dataDirectory_ + QStringLiteral("/applications"));
}

} // namespace lsn
