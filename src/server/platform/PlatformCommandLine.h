#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lsn::platform {

// `lsn-platform`: the server and its administration. Every command works on
// one data folder (--data DIR, created 0700) holding the database and the
// lessons' files; every change is logged as one line naming who made it and
// what it was, never a password. Passwords come from standard input, one
// line, never from the arguments. Wrong use exits with 2 and says why.
class PlatformCommandLine
{
public:
    PlatformCommandLine(std::istream& in, std::ostream& out, std::ostream& err);

    // `arguments` without the program's name.
    int run(const std::vector<std::string>& arguments);

private:
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace lsn::platform
