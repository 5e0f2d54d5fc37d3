#include "apps/player/CommandString.h"

#include <gtest/gtest.h>

using namespace lsn::player;

namespace {

const QString kDomain = QStringLiteral("school.example");

// One row of the table: a text, where it came from, and the command expected. The strings are
// UTF-8. An empty expected string also matches a null QString, since Qt compares the two as equal.
struct Case
{
    const char* text;
    CommandSource source;
    CommandKind kind;
    const char* url;
    const char* title;
    const char* parameters;
};

// This Line is a source, the command line; CommandKind::Line in the rows is a kind of command and
// has nothing to do with it.
constexpr auto Line = CommandSource::CommandLine;
constexpr auto Chan = CommandSource::Channel;

// Kinds, their fields, the case rule, the short "|" argument and the domain
// rule for addresses on the command line.
const Case kCases[] = {
    {"http://school.example/a.lsn|第一课", Line, CommandKind::Http, "http://school.example/a.lsn",
     "第一课", ""},
    {"HTTP://school.example/a.lsn|t", Line, CommandKind::Http, "HTTP://school.example/a.lsn", "t",
     ""},
    {"http://elsewhere.example/a.lsn|t", Line, CommandKind::None, "", "", ""},
    {"http://elsewhere.example/a.lsn|t", Chan, CommandKind::Http, "http://elsewhere.example/a.lsn",
     "t", ""},
    {"jpeg://school.example/p.jpg|图", Line, CommandKind::Jpeg, "jpeg://school.example/p.jpg", "图",
     ""},
    {"LsNs://school.example/w.lsnf", Line, CommandKind::Lsns, "http://school.example/w.lsnf", "",
     ""},
    {"lsns://other/w.lsnf", Line, CommandKind::None, "", "", ""},
    {"LINE123room=5&user=7", Line, CommandKind::Line, "", "", "room=5&user=7"},
    {"line", Chan, CommandKind::Line, "", "", ""},
    {"ASK1://other.example/q|题目", Line, CommandKind::Ask1, "http://other.example/q", "题目", ""},
    {"ask2", Line, CommandKind::Ask2, "", "", ""},
    {"a|b", Line, CommandKind::NewFile, "", "", ""},
    {"12345678|", Line, CommandKind::NewFile, "", "", ""},
    {"123456789|", Line, CommandKind::None, "", "", ""},
    {"|", Chan, CommandKind::NewFile, "", "", ""},
    {"a|b", Chan, CommandKind::None, "", "", ""},
    {"  ask2  ", Chan, CommandKind::Ask2, "", "", ""},
    {"open sesame", Chan, CommandKind::None, "", "", ""},
    {"", Chan, CommandKind::None, "", "", ""},
    {"htt", Chan, CommandKind::None, "", "", ""},
};

} // namespace

TEST(CommandString, KindsFieldsAndRules)
{
    // Some rows work as pairs around a limit. On the command line "12345678|", nine characters,
    // still means a new file, while "123456789|" with ten means nothing. "a|b" is a new file there
    // but nothing from the channel, where the bare "|" is accepted. The same foreign http address
    // is refused on the command line and taken from the channel.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Fields are not always copied as written: an lsns address comes back with http as its
        // scheme, while an upper-case HTTP is kept as typed.
        const Command command = parseCommandString(QString::fromUtf8(c.text), c.source, kDomain);
        EXPECT_EQ(command.kind, c.kind) << commandKindName(command.kind).toStdString();
        EXPECT_EQ(command.url, QString::fromUtf8(c.url));
        EXPECT_EQ(command.title, QString::fromUtf8(c.title));
        EXPECT_EQ(command.parameters, QString::fromUtf8(c.parameters));
    }
}

// Texts from other windows are tested ASK2, ASK1, LINE, JPEG, HTTP, LSNS; a
// text can only match one prefix, so the order shows in what wins on the
// command line instead: an address naming the platform is taken as an
// address even when it also looks like another form further on.
TEST(CommandString, CommandLineTakesPlatformAddressesBeforeOtherForms)
{
    const Command web = parseCommandString(QStringLiteral("http://school.example/LINE1234"),
                                           CommandSource::CommandLine, kDomain);
    EXPECT_EQ(web.kind, CommandKind::Http);
    const Command live = parseCommandString(QStringLiteral("LINE123school.example"),
                                            CommandSource::CommandLine, kDomain);
    // The domain occurs in this text too, but it does not start as an address, so it stays a LINE
    // command. Its parameters begin after seven characters, LINE and the three that follow.
    EXPECT_EQ(live.kind, CommandKind::Line);
    EXPECT_EQ(live.parameters, QStringLiteral("school.example"));
}

// A platform of one's own (LSN_PLATFORM_URL) is the one command-line
// addresses may name; without it, the built-in domain.
TEST(CommandString, OwnPlatformAddressIsTheDomainOfTheCommandLine)
{
    const QByteArray saved = qgetenv("LSN_PLATFORM_URL");
    qputenv("LSN_PLATFORM_URL", "http://127.0.0.1:18080");
    const QString own = platformDomain();
    qunsetenv("LSN_PLATFORM_URL");
    const QString builtIn = platformDomain();
    if (!saved.isEmpty())
        qputenv("LSN_PLATFORM_URL", saved);
    EXPECT_EQ(own, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(parseCommandString(QStringLiteral("http://127.0.0.1:18080/lesson/1.lsn?f=0N|课"),
                                 CommandSource::CommandLine, own)
                  .kind,
              CommandKind::Http);
    EXPECT_FALSE(builtIn.isEmpty());
    EXPECT_NE(builtIn, own);
}

TEST(CommandString, HostileTextsAreHandledSafely)
{
    // About a million characters of address and 65536 of title; the title must come back at full
    // length, not shortened.
    const QString huge = QStringLiteral("http://school.example/") + QString(1 << 20, QChar(u'x')) +
                         QStringLiteral("|") + QString(1 << 16, QChar(u'标'));
    const Command command = parseCommandString(huge, CommandSource::Channel, kDomain);
    EXPECT_EQ(command.kind, CommandKind::Http);
    EXPECT_EQ(command.title.size(), 1 << 16);

    const QString controls = QString::fromUtf16(u"\u0000\u0001LINE\uFFFF\U0001F600|||");
    for (auto source : {CommandSource::Channel, CommandSource::CommandLine})
        EXPECT_EQ(parseCommandString(controls, source, kDomain).kind, CommandKind::None);
    // With four characters the text ends before the seventh, where parameters would begin, so they
    // must come out empty.
    EXPECT_EQ(
        parseCommandString(QStringLiteral("LINE"), CommandSource::Channel, kDomain).parameters,
        QString());
}
