#include "evo/core/Communicator.h"

#include "evo/core/RawRandom.h"

#include <cstdlib>
#include <memory>
#include <string>

#ifdef EVO_WITH_MPI
#include "evo/core/MpiCommunicator.h"
#endif

namespace evo {

CommunicatorP Communicator::forThisProcess()
{
    static const CommunicatorP communicator = []() -> CommunicatorP {
#ifdef EVO_WITH_MPI
        if (launchedProcesses() > 1)
            return std::make_shared<MpiCommunicator>();
#endif
        return std::make_shared<Communicator>();
    }();
    return communicator;
}

std::uint32_t Communicator::launchedProcesses()
{
    // NOTE: Open MPI's launcher (mpirun, mpiexec) tells every process it starts how many it
    // started; MPI itself can say so only once it has started, which a single process
    // never needs.
    const char* text = std::getenv("OMPI_COMM_WORLD_SIZE");
    if (!text)
        return 1;
    char* end = nullptr;
    const unsigned long count = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || count < 1 || count > 0xFFFFFFFFul)
        return 1;
    return static_cast<std::uint32_t>(count);
}

std::optional<std::uint32_t> Communicator::firstUnready(bool ready)
{
    if (ready)
        return std::nullopt;
    return rank();
}

std::uint32_t Communicator::sharedFreshSeed()
{
    return freshSeed();
}

}  // namespace evo
