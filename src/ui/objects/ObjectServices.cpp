#include "ui/objects/ObjectServices.h"

#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace lsn {

ObjectServices ObjectServices::desktop(Prompter* prompter, std::function<bool()> isLocked)
{
    ObjectServices services;
    // The pointer is not owned and is shared by each copy of the services, so the prompter must
    // outlive them all.
    services.prompter = prompter;
    services.isLocked = std::move(isLocked);
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    services.askSavePath = [](QWidget* parent, const QString& fileName) {
        return QFileDialog::getSaveFileName(parent, QString(), fileName, QStringLiteral("*.*"));
    };
    return services;
}

bool ObjectServices::open(const QUrl& url) const
{
    if (locked()) {
        if (prompter)
            prompter->showMessage(
                QCoreApplication::translate("ObjectServices", "锁屏状态不能打开任何连接地址。"),
                MessageIcon::Warning);
        return false;
    }
    return openUrl && url.isValid() && openUrl(url);
}

bool mayRunCode(const QString& path)
{
    static const QStringList runnable = {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-deb"),
        QStringLiteral("application/x-rpm"),
        QStringLiteral("application/javascript"),
    };
    const QFileInfo info(path);
    if (info.isExecutable())
        return true;
    QMimeDatabase database;
    // Both readings: a script may hide behind a harmless name and the
    // other way round, and the opener may go by either.
    for (const QMimeType& type : {database.mimeTypeForFile(info, QMimeDatabase::MatchExtension),
                                  database.mimeTypeForFile(info, QMimeDatabase::MatchContent)}) {
        if (!type.isValid())
            continue;
        for (const QString& name : runnable) {
            if (type.inherits(name))
                return true;
        }
        // Every interpreted language: text/x-python, application/x-perl, ...
        const QString name = type.name();
        if (name.contains(QLatin1String("script")) || name.contains(QLatin1String("executable")) ||
            type.allAncestors().contains(QStringLiteral("application/x-executable")))
            return true;
        // Matched as part of the name, so "text/x-python" and a variant such as "text/x-python3"
        // both count.
        for (const char* language : {"python", "perl", "ruby", "php", "tcl", "lua"}) {
            if (name.contains(QLatin1String(language)))
                return true;
        }
    }
    return false;
}

std::optional<QUrl> webLinkUrl(const QString& target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QStringList webSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                           QStringLiteral("ftp"), QStringLiteral("mailto")};
    static const QRegularExpression schemePrefix(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    const QRegularExpressionMatch prefix = schemePrefix.match(text);
    QString address = text;
    if (!prefix.hasMatch() || !webSchemes.contains(prefix.captured(1).toLower())) {
        // "file:///..." and the like name something on this machine.
        if (prefix.hasMatch() && !prefix.captured(2).isEmpty())
            return std::nullopt;
        // "www.example.org" or "example.org:8080/x": a web address without
        // its scheme. Anything else ("c:\x", "javascript:...") does not
        // parse as one and is refused below.
        address = QStringLiteral("http://") + text;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // A mail address has no host part, so only the other schemes must name one; "http:" alone is
    // refused.
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    if (!mail && url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace lsn
