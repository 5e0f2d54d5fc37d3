#pragma once

namespace lsn {

class MemoryStream;
class Prompter;

// Removes the pen points and pointer moves of one second from a page's event
// stream, after asking which second (proposing the one with the most pen
// points). Cancelling changes nothing. Records past a point where the stream
// cannot be read on (an unknown kind, a cut last record) are kept byte for
// byte. Returns true when records were removed; the position is then at the
// end of the filtered stream.
bool StreamFilter(MemoryStream& events, Prompter& prompter);

} // namespace lsn
