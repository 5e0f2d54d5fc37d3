#include "server/platform/PlatformCommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    lsn::platform::PlatformCommandLine commandLine(std::cin, std::cout, std::cerr);
    return commandLine.run(arguments);
}
