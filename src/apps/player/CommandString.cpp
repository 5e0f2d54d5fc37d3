#include "apps/player/CommandString.h"

#include <QUrl>
#include <array>
#include <utility>

#ifndef LSN_PLATFORM_DOMAIN
#define LSN_PLATFORM_DOMAIN "lsn-platform.localhost"
#endif

namespace lsn::player {

namespace {

bool startsWithKind(const QString& text, QLatin1StringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// "http" in place of the first four characters: lsns://, ASK1:// and the
// like all name an http address.
QString asHttp(const QString& url)
{
    return QStringLiteral("http") + url.mid(4);
}

Command urlAndTitle(CommandKind kind, const QString& text)
{
    Command command;
    command.kind = kind;
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    command.url = bar < 0 ? text : text.left(bar);
    command.title = bar < 0 ? QString() : text.mid(bar + 1);
    return command;
}

Command parseForm(CommandKind kind, const QString& text)
{
    switch (kind) {
    case CommandKind::Http:
    case CommandKind::Jpeg:
        return urlAndTitle(kind, text);
    case CommandKind::Lsns: {
        Command command;
        command.kind = kind;
        command.url = asHttp(text);
        return command;
    }
    case CommandKind::Ask1: {
        Command command = urlAndTitle(kind, text);
        command.url = asHttp(command.url);
        return command;
    }
    case CommandKind::Line: {
        Command command;
        command.kind = kind;
        command.parameters = text.mid(7);
        return command;
    }
    case CommandKind::Ask2:
    case CommandKind::NewFile: {
        Command command;
        command.kind = kind;
        return command;
    }
    case CommandKind::None:
        break;
    }
    return {};
}

using Form = std::pair<QLatin1StringView, CommandKind>;

const std::array<Form, 3> kWebForms{{
    {QLatin1StringView("http"), CommandKind::Http},
    {QLatin1StringView("jpeg"), CommandKind::Jpeg},
    {QLatin1StringView("lsns"), CommandKind::Lsns},
}};

const std::array<Form, 3> kEditorAndLiveForms{{
    {QLatin1StringView("line"), CommandKind::Line},
    {QLatin1StringView("ask1"), CommandKind::Ask1},
    {QLatin1StringView("ask2"), CommandKind::Ask2},
}};

// The order in which texts from other windows are tested.
const std::array<Form, 6> kChannelOrder{{
    {QLatin1StringView("ask2"), CommandKind::Ask2},
    {QLatin1StringView("ask1"), CommandKind::Ask1},
    {QLatin1StringView("line"), CommandKind::Line},
    {QLatin1StringView("jpeg"), CommandKind::Jpeg},
    {QLatin1StringView("http"), CommandKind::Http},
    {QLatin1StringView("lsns"), CommandKind::Lsns},
}};

// The prefixes within a table differ and are equally long, so at most one entry can match a text.
template <size_t N> CommandKind firstMatch(const std::array<Form, N>& forms, const QString& text)
{
    for (const auto& [prefix, kind] : forms)
        if (startsWithKind(text, prefix))
            return kind;
    return CommandKind::None;
}

} // namespace

QString platformDomain()
{
    // A platform of one's own, named to the programs by LSN_PLATFORM_URL,
    // is the platform the command line may point at too.
    const QUrl own(QString::fromUtf8(qgetenv("LSN_PLATFORM_URL").trimmed()));
    if (own.isValid() && !own.host().isEmpty())
        return own.host();
    return QStringLiteral(LSN_PLATFORM_DOMAIN);
}

Command parseCommandString(const QString& raw, CommandSource source, const QString& domain)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    if (source == CommandSource::Channel) {
        // On the channel only a lone bar means a new file; "a|b" goes on to the prefixes and ends
        // as None.
        if (text == QLatin1String("|"))
            return parseForm(CommandKind::NewFile, text);
        return parseForm(firstMatch(kChannelOrder, text), text);
    }
    // Tested before the prefixes, so the six characters of "ask1|x" mean a new file here, while
    // the channel reads them as ASK1.
    if (text.contains(QLatin1Char('|')) && text.size() <= kNewFileArgumentMax)
        return parseForm(CommandKind::NewFile, text);
    // An address from the command line is only trusted when it points at the
    // platform; a live class or the question editor is asked for by name.
    if (!domain.isEmpty() && text.contains(domain, Qt::CaseInsensitive)) {
        // A text that names the domain but has no web prefix falls through to the editor and live
        // forms below.
        const CommandKind web = firstMatch(kWebForms, text);
        if (web != CommandKind::None)
            return parseForm(web, text);
    }
    return parseForm(firstMatch(kEditorAndLiveForms, text), text);
}

QString commandKindName(CommandKind kind)
{
    switch (kind) {
    case CommandKind::None:
        return QStringLiteral("none");
    case CommandKind::NewFile:
        return QStringLiteral("new-file");
    case CommandKind::Http:
        return QStringLiteral("http");
    case CommandKind::Jpeg:
        return QStringLiteral("jpeg");
    case CommandKind::Lsns:
        return QStringLiteral("lsns");
    case CommandKind::Line:
        return QStringLiteral("line");
    case CommandKind::Ask1:
        return QStringLiteral("ask1");
    case CommandKind::Ask2:
        return QStringLiteral("ask2");
    }
    return {};
}

} // namespace lsn::player
