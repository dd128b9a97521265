#include "cli/CommandLine.h"

#include "evo/core/Communicator.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <ostream>
#include <streambuf>

namespace {

// Set by Ctrl+C, a request to terminate or a hang-up; a batch then stops after the
// generation under way. A second one ends the program at once.
std::atomic<bool> interrupted{false};

extern "C" void interrupt(int)
{
    if (interrupted)
        _exit(parquo::ExitInterrupted);
    interrupted = true;
}

// Swallows what is written to it: the results, which island 0 alone writes.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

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
    // NOTE: a closed terminal ends the batch as a request to terminate does, keeping its
    // files whole; a reader of the output that goes away ("| head -1") makes the writes
    // fail, which is reported, instead of ending the process before the result file is done.
    std::signal(SIGHUP, interrupt);
    std::signal(SIGPIPE, SIG_IGN);

    // Started by an MPI launcher as one of several processes, the runner is one island of
    // each search.
    const evo::CommunicatorP islands = evo::Communicator::forThisProcess();
    if (!islands->initialize())
        return parquo::ExitBadInput;
    if (evo::Communicator::launchedProcesses() > islands->size()) {
        std::cerr << "parquo2d-cli: started as one of " << evo::Communicator::launchedProcesses()
                  << " MPI processes, but built without MPI; run it alone, or build it where Open MPI "
                     "(libopenmpi-dev) is installed\n";
        return parquo::ExitBadInput;
    }
    Discard nothing;
    std::ostream discarded(&nothing);
    std::ostream& out = islands->rank() == 0 ? std::cout : discarded;
    const int status = parquo::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr,
                                              &interrupted);
    // NOTE: MPI ends only where every island got this far; an island that fails alone ends
    // without it, and the launcher then ends the others instead of leaving them waiting.
    if (status == parquo::ExitOk || status == parquo::ExitInterrupted)
        islands->finalize();
    return status;
}
