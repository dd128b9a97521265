#include "cli/CommandLine.h"

#include <csignal>
#include <iostream>

int main(int argc, char* argv[])
{
    // A write beyond the file size limit then fails as a full disk does, which the runner
    // reports, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    return parquo::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
