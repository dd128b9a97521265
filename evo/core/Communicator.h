#pragma once

#include "evo/core/Forward.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace evo {

// The processes that search one problem together, each an island with an engine state of
// its own: how many there are, which one this is, and the few exchanges between them. This
// class is the process alone (rank 0 of 1): starting and ending do nothing, and every
// exchange answers at once with what this process gives. When the engine is built with MPI
// and an MPI launcher started several processes, forThisProcess gives MPI's instead
// (MpiCommunicator), whose ranks are the islands.
//
// Every exchange is collective: each island calls it at the same point of its run, in the
// same order, or the islands wait for each other forever.
class Communicator {
public:
    // The communicator of this process, the same object on every call: MPI's when MPI is
    // built in and an MPI launcher started this process as one of several; this class
    // otherwise.
    static CommunicatorP forThisProcess();

    // The number of processes the MPI launcher that started this process started, from
    // its environment; 1 when no launcher started it.
    static std::uint32_t launchedProcesses();

    virtual ~Communicator() = default;

    // Gets the islands ready to exchange; once per process, later calls do nothing. False,
    // after a message on standard error, when they cannot be. Does nothing here: true.
    virtual bool initialize() { return true; }

    // Ends the exchange for the process, after the last exchange of every island. Does
    // nothing here: true.
    virtual bool finalize() { return true; }

    // This island's number, from 0.
    virtual std::uint32_t rank() const { return 0; }

    // The number of islands.
    virtual std::uint32_t size() const { return 1; }

    // Meets the other islands at a point every island reaches, ready to go on or not: the
    // lowest island that is not ready, or nothing when all are. The islands also agree on a
    // fresh seed, the one island 0 drew, which sharedFreshSeed then answers.
    virtual std::optional<std::uint32_t> firstUnready(bool ready);

    // A seed for a run that was given none: the one the islands agreed on at their last
    // meeting; here a new fresh seed on every call.
    virtual std::uint32_t sharedFreshSeed();

    // Whether any island asks to stop, `stop` being this island's wish.
    virtual bool anyStops(bool stop) { return stop; }

    // Sends `outgoing` to the next island of the ring (rank + 1, the last to island 0) and
    // answers what the previous one sent. Here the ring is this process alone: `outgoing`.
    virtual std::string passAround(const std::string& outgoing) { return outgoing; }

    // Island 0 gets every island's `text`, in island order; the others get nothing.
    virtual std::vector<std::string> gatherAtFirst(const std::string& text) { return {text}; }

    // The sum of `count` over the islands, on every island.
    virtual std::uint64_t total(std::uint64_t count) { return count; }

    // The seconds spent in passAround since the process started: what migration between
    // islands costs, waiting for the slower neighbour included. 0 here.
    virtual double passingSeconds() const { return 0.0; }
};

}  // namespace evo
