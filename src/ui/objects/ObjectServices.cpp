#include "ui/objects/ObjectServices.h"

#include "core/prompt/Prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QRegularExpression>

namespace lsn {

ObjectServices ObjectServices::desktop(Prompter* prompter, std::function<bool()> isLocked)
{
    ObjectServices services;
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
            prompter->showMessage(QStringLiteral("锁屏状态不能打开任何连接地址。"),
                                  MessageIcon::Warning);
        return false;
    }
    return openUrl && url.isValid() && openUrl(url);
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
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    if (!mail && url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace lsn
