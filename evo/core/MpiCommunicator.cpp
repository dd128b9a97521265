/*
 * Carries out the island exchanges over MPI_COMM_WORLD. initialize starts or joins MPI once and
 * learns the rank and size. Each exchange is one collective call or a fixed sequence of them, so
 * every rank must make the same calls in the same order. firstUnready also broadcasts a fresh seed
 * drawn by rank 0, which sharedFreshSeed returns until the next meeting. passAround adds its wall
 * time to the running total that passingSeconds reports.
 */
#include "evo/core/MpiCommunicator.h"

#include "evo/core/RawRandom.h"

#include <mpi.h>

#include <cassert>
#include <chrono>
#include <climits>
#include <iostream>

namespace evo {

bool MpiCommunicator::initialize()
{
    // call_once makes every later call return the first outcome, a failure included, without
    // trying again.
    std::call_once(started, [this] {
        int running = 0;
        MPI_Initialized(&running);
        int provided = MPI_THREAD_SERIALIZED;
        // If the embedding program already started MPI, its thread level is only queried;
        // startedHere then stays false, so finalize leaves ending MPI to that program.
        if (!running) {
            MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided);
            startedHere = true;
        } else {
            MPI_Query_thread(&provided);
        }
        if (provided < MPI_THREAD_SERIALIZED) {
            std::cerr << "Error: this MPI library cannot take calls from any thread (MPI_THREAD_SERIALIZED), "
                         "which the islands need\n";
            // Leaving here keeps ready false, and rank and size keep their defaults of 0 and 1.
            return;
        }
        int number = 0;
        int count = 1;
        MPI_Comm_rank(MPI_COMM_WORLD, &number);
        MPI_Comm_size(MPI_COMM_WORLD, &count);
        ownRank = static_cast<std::uint32_t>(number);
        worldSize = static_cast<std::uint32_t>(count);
        ready = true;
    });
    return ready;
}

bool MpiCommunicator::finalize()
{
    if (startedHere && !ended) {
        MPI_Finalize();
        ended = true;
    }
    return true;
}

std::optional<std::uint32_t> MpiCommunicator::firstUnready(bool islandReady)
{
    // A ready island offers worldSize, which is larger than any rank, so the minimum equals
    // worldSize only when all islands are ready; with islands 1 and 3 of 4 unready, the minimum is
    // 1.
    unsigned mine = islandReady ? worldSize : ownRank;
    unsigned lowest = 0;
    MPI_Allreduce(&mine, &lowest, 1, MPI_UNSIGNED, MPI_MIN, MPI_COMM_WORLD);
    // Only rank 0 draws a seed; the broadcast overwrites the 0 held by every other rank.
    std::uint32_t seed = ownRank == 0 ? freshSeed() : 0;
    MPI_Bcast(&seed, 1, MPI_UINT32_T, 0, MPI_COMM_WORLD);
    agreedSeed = seed;
    if (lowest == worldSize)
        return std::nullopt;
    return lowest;
}

bool MpiCommunicator::anyStops(bool stop)
{
    int mine = stop ? 1 : 0;
    int any = 0;
    MPI_Allreduce(&mine, &any, 1, MPI_INT, MPI_LOR, MPI_COMM_WORLD);
    return any != 0;
}

std::string MpiCommunicator::passAround(const std::string& outgoing)
{
    const auto start = std::chrono::steady_clock::now();
    // Adding worldSize before taking the modulus keeps previous from going below zero; with 4
    // islands, rank 3 sends to 0 and rank 0 receives from 3.
    const int next = static_cast<int>((ownRank + 1) % worldSize);
    const int previous = static_cast<int>((ownRank + worldSize - 1) % worldSize);
    // NOTE: the length goes first, so that the receiver can make room for the text.
    assert(outgoing.size() <= INT_MAX);
    unsigned long long sending = outgoing.size();
    unsigned long long arriving = 0;
    MPI_Sendrecv(&sending, 1, MPI_UNSIGNED_LONG_LONG, next, 0, &arriving, 1, MPI_UNSIGNED_LONG_LONG, previous, 0,
                 MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    // The receive buffer is sized from the length that just arrived, so the second exchange
    // receives exactly that many characters; tags 0 and 1 keep the length and the text apart.
    std::string incoming(arriving, '\0');
    MPI_Sendrecv(outgoing.data(), static_cast<int>(sending), MPI_CHAR, next, 1, incoming.data(),
                 static_cast<int>(arriving), MPI_CHAR, previous, 1, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    secondsPassing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return incoming;
}

std::vector<std::string> MpiCommunicator::gatherAtFirst(const std::string& text)
{
    assert(text.size() <= INT_MAX);
    int length = static_cast<int>(text.size());
    // Only rank 0 needs the lengths; on other ranks the vector is empty, so their offsets, receive
    // buffer and result stay empty.
    std::vector<int> lengths(ownRank == 0 ? worldSize : 0);
    MPI_Gather(&length, 1, MPI_INT, lengths.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
    std::vector<int> offsets(lengths.size());
    std::string all;
    // Offsets are running sums of the lengths: lengths 3, 0 and 5 give offsets 0, 3 and 3 in a
    // buffer of 8 characters.
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        offsets[k] = static_cast<int>(all.size());
        all.append(static_cast<std::size_t>(lengths[k]), '\0');
    }
    MPI_Gatherv(text.data(), length, MPI_CHAR, all.data(), lengths.data(), offsets.data(), MPI_CHAR, 0,
                MPI_COMM_WORLD);
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < lengths.size(); ++k)
        texts.push_back(all.substr(static_cast<std::size_t>(offsets[k]), static_cast<std::size_t>(lengths[k])));
    return texts;
}

std::uint64_t MpiCommunicator::total(std::uint64_t count)
{
    unsigned long long mine = count;
    unsigned long long sum = 0;
    // The sum is taken in unsigned long long, at least 64 bits, so it matches the range of the
    // returned std::uint64_t.
    MPI_Allreduce(&mine, &sum, 1, MPI_UNSIGNED_LONG_LONG, MPI_SUM, MPI_COMM_WORLD);
    return sum;
}

}  // namespace evo
