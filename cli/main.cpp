#include "cli/CommandLine.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace {

// Set by Ctrl+C or a request to terminate; a batch then stops after the generation under way.
std::atomic<bool> interrupted{false};

extern "C" void interrupt(int)
{
    interrupted = true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // A write beyond the file size limit then fails as a full disk does, which the runner
    // reports, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // NOTE: the flag is lock-free, so setting it is all a signal handler may safely do.
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    return parquo::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                  &interrupted);
}
