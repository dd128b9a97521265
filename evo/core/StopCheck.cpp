/*
 * Throttles stop checks: due() asks Services only every so many calls, adapting that count to the
 * time between asks, and latches a true answer.
 */
#include "evo/core/StopCheck.h"

#include "evo/core/Services.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace evo {

namespace {

// Asks closer together than this cost more than they are worth; further apart, a stop waits.
constexpr std::chrono::microseconds TooSoon{100};
constexpr std::chrono::microseconds TooLate{1000};

}  // namespace

StopCheck::StopCheck(Services& state) : StopCheck(state, std::numeric_limits<double>::infinity()) {}

StopCheck::StopCheck(Services& state, double deadline)
    : services(state), phaseEnd(deadline), lastAsked(std::chrono::steady_clock::now())
{
}

bool StopCheck::due()
{
    if (stopping)
        return true;
    if (++calls < every)
        return false;
    calls = 0;
    const auto now = std::chrono::steady_clock::now();
    const auto gap = now - lastAsked;
    lastAsked = now;
    // Between 100 and 1000 microseconds the interval stays; e.g. gaps of 50 microseconds double it
    // 1, 2, 4, up to 4096.
    if (gap < TooSoon)
        every = std::min(every * 2, MostCallsBetweenAsks);
    else if (gap > TooLate)
        every = 1;
    // An infinite deadline, from the one-argument constructor, skips the elapsed-time query.
    stopping = services.stopDue() || (std::isfinite(phaseEnd) && services.elapsedTime() >= phaseEnd);
    return stopping;
}

}  // namespace evo
