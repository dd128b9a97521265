#pragma once

#include "evo/core/Forward.h"

#include <chrono>
#include <cstdint>

namespace evo {

// Asks a run, between the evaluations of a loop that evaluates many times in one
// generation, whether it should end at once (Services::stopDue): soon after the answer
// turns true, within about a millisecond or one evaluation when evaluations take longer,
// and seldom enough to cost nothing beside the evaluations. It asks every so many calls,
// doubling that number while asks come less than a tenth of a millisecond apart and going
// back to asking at every call once they are more than a millisecond apart.
class StopCheck {
public:
    // The most calls between two asks: even calls a hundred times faster than any
    // evaluation then come to an ask every tenth of a millisecond or so.
    static constexpr std::uint32_t MostCallsBetweenAsks = 4096;

    // Asks `state`, which outlives the check.
    explicit StopCheck(Services& state);

    // Asks `state`, and says that a phase should end too once the run's elapsedTime reaches
    // `deadline` seconds.
    StopCheck(Services& state, double deadline);

    // Whether the run (or the phase) should end; call it between every two evaluations.
    // Once true, always true.
    bool due();

private:
    Services& services;
    double phaseEnd;
    std::uint32_t every = 1;
    std::uint32_t calls = 0;
    std::chrono::steady_clock::time_point lastAsked;
    bool stopping = false;
};

}  // namespace evo
