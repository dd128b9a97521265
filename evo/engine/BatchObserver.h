#pragma once

#include <cstdint>
#include <memory>

namespace evo {

// What a program embedding the engine hears of the runs of a batch that an engine state
// makes on its own ("batch.repeats" above 1): each run as it starts and as it ends, while
// the state still holds that run's population and hall of fame, so that it can take each
// run's result; and it may stop the batch between runs.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;

    // Run `run` (from 1) has its components initialised and is about to search. False stops
    // the batch before the run searches.
    virtual bool runStarts(std::uint32_t run) = 0;

    // Run `run` has ended and its line of the batch statistics file, if any, is written.
    // False stops the batch: no further run starts.
    virtual bool runEnded(std::uint32_t run) = 0;

    // Run `run` could not be made, since its components failed to initialise or the batch
    // statistics file could not be opened; the batch ends.
    virtual void runFailed(std::uint32_t run) = 0;
};

using BatchObserverP = std::shared_ptr<BatchObserver>;

}  // namespace evo
