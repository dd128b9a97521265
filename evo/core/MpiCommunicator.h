#pragma once

#include "evo/core/Communicator.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace evo {

// The islands as MPI's processes: island k is rank k of MPI_COMM_WORLD. MPI starts once per
// process, on the first initialize, asking for calls from one thread at a time from any
// thread (MPI_THREAD_SERIALIZED), since a program may run its searches on a thread of their
// own; it ends with finalize, after which no island exchanges anything any more. An MPI
// error ends every process of the job with MPI's own message: an island never waits for
// one that is gone.
class MpiCommunicator : public Communicator {
public:
    // Starts MPI unless this process started it already, and learns the rank and the size.
    // False, after a message on standard error, when MPI cannot serve calls from any thread.
    bool initialize() override;

    // Ends MPI when this process started it and has not ended it yet. True.
    bool finalize() override;

    // The rank and the size are known once initialize has started MPI.
    std::uint32_t rank() const override { return ownRank; }
    std::uint32_t size() const override { return worldSize; }

    std::optional<std::uint32_t> firstUnready(bool ready) override;
    std::uint32_t sharedFreshSeed() override { return agreedSeed; }
    bool anyStops(bool stop) override;
    std::string passAround(const std::string& outgoing) override;
    std::vector<std::string> gatherAtFirst(const std::string& text) override;
    std::uint64_t total(std::uint64_t count) override;
    double passingSeconds() const override { return secondsPassing; }

private:
    std::once_flag started;
    bool startedHere = false;
    bool ready = false;
    bool ended = false;
    std::uint32_t ownRank = 0;
    std::uint32_t worldSize = 1;
    std::uint32_t agreedSeed = 0;
    double secondsPassing = 0.0;
};

}  // namespace evo
