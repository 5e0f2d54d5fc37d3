#pragma once

#include <QString>

// Command strings handed to the player: its first command-line argument and
// the texts other programs send over the command channel. The first four
// characters, compared without regard to case, choose the kind; a "|"
// separates a URL from a title where a title is expected.
namespace lsn::player {

enum class CommandKind {
    None,    // not a command: ignored
    NewFile, // "|" alone, or a short argument containing "|"
    Http,    // courseware or picture on the web: URL | title
    Jpeg,    // picture on the web: URL | title (opened as http)
    Lsns,    // an artwork on the web (opened as http)
    Line,    // join a live class with `parameters`
    Ask1,    // question editor for `url` | title
    Ask2,    // question editor after a login
};

enum class CommandSource {
    CommandLine, // the web forms count only with the platform's domain in them
    Channel,     // a text from another window or program
};

struct Command
{
    CommandKind kind = CommandKind::None;
    QString url;        // http/jpeg: as given; lsns and ASK1: with "http" in front
    QString title;      // after the first "|"
    QString parameters; // LINE: everything from the eighth character on
};

// The longest argument that still means "new file" when it holds a "|".
constexpr int kNewFileArgumentMax = 9;

// The platform's domain name, a build setting.
QString platformDomain();

// Parses `text` (trimmed first). Anything unrecognised gives CommandKind::None;
// no text, however long or odd, does anything else.
Command parseCommandString(const QString& text, CommandSource source,
                           const QString& domain = platformDomain());

// The name of a kind, for notices and traces.
QString commandKindName(CommandKind kind);

} // namespace lsn::player
