#pragma once

#include "evo/core/Communicator.h"
#include "evo/core/RawRandom.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace evo::test {

// Islands in one process, for tests: `count` communicators whose every exchange is one
// meeting of all of them, each called from a thread of its own, so that engine states run
// as islands without MPI. A meeting waits until every island has posted its text and hands
// each the texts of all, in island order; the exchanges are made of meetings.
class ThreadIslands {
public:
    explicit ThreadIslands(std::uint32_t count) : hub(std::make_shared<Hub>(count)) {}

    // The communicator of island `rank`.
    CommunicatorP island(std::uint32_t rank) const { return std::make_shared<Island>(hub, rank); }

private:
    struct Hub {
        explicit Hub(std::uint32_t islands) : count(islands), posted(islands) {}

        std::vector<std::string> meet(std::uint32_t rank, std::string text)
        {
            std::unique_lock<std::mutex> lock(guard);
            const std::uint64_t round = rounds;
            posted[rank] = std::move(text);
            if (++arrived == count) {
                met = posted;
                arrived = 0;
                ++rounds;
                changed.notify_all();
            } else {
                // NOTE: the next round cannot end before this island posts again, so what
                // this round left stays until it is read.
                changed.wait(lock, [&] { return rounds != round; });
            }
            return met;
        }

        const std::uint32_t count;
        std::mutex guard;
        std::condition_variable changed;
        std::vector<std::string> posted;
        std::vector<std::string> met;
        std::uint32_t arrived = 0;
        std::uint64_t rounds = 0;
    };

    class Island : public Communicator {
    public:
        Island(std::shared_ptr<Hub> islands, std::uint32_t number) : hub(std::move(islands)), own(number) {}

        std::uint32_t rank() const override { return own; }
        std::uint32_t size() const override { return hub->count; }

        std::optional<std::uint32_t> firstUnready(bool ready) override
        {
            const std::vector<std::string> all =
                hub->meet(own, std::string(ready ? "+" : "-") + std::to_string(own == 0 ? freshSeed() : 0));
            agreed = static_cast<std::uint32_t>(std::stoul(all[0].substr(1)));
            for (std::uint32_t k = 0; k < all.size(); ++k) {
                if (all[k][0] == '-')
                    return k;
            }
            return std::nullopt;
        }

        std::uint32_t sharedFreshSeed() override { return agreed; }

        bool anyStops(bool stop) override
        {
            const std::vector<std::string> all = hub->meet(own, stop ? "stop" : "");
            return std::any_of(all.begin(), all.end(), [](const std::string& wish) { return !wish.empty(); });
        }

        std::string passAround(const std::string& outgoing) override
        {
            return hub->meet(own, outgoing)[(own + hub->count - 1) % hub->count];
        }

        std::vector<std::string> gatherAtFirst(const std::string& text) override
        {
            std::vector<std::string> all = hub->meet(own, text);
            return own == 0 ? all : std::vector<std::string>();
        }

        std::uint64_t total(std::uint64_t count) override
        {
            std::uint64_t sum = 0;
            for (const std::string& text : hub->meet(own, std::to_string(count)))
                sum += std::stoull(text);
            return sum;
        }

    private:
        std::shared_ptr<Hub> hub;
        std::uint32_t own;
        std::uint32_t agreed = 0;
    };

    std::shared_ptr<Hub> hub;
};

}  // namespace evo::test
