#pragma once

namespace parquo::bench {

// Registers the lower bound of a problem as it loads: a million pieces of a few sizes, as
// a long cut list's quantities give; 344 distinct parts on a roll 12,000 cells wide, as
// given and free to turn, and a cut list of that size with 144 parts wider than half the
// roll; 20,000 distinct sizes on a strip 100,000 wide, where the functions thin their
// parameters.
void registerLowerBoundBenchmarks();

}  // namespace parquo::bench
