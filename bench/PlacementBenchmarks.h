#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace parquo::bench {

// A problem the placement benchmarks lay out, and the names of its three benchmarks.
struct PlacementSubject {
    std::string problem;
    std::size_t pieces;
    std::string plainName;
    std::string fastName;
    std::string commandName;
};

// Registers, for problems of 16, 49, 97, 196 and 500 pieces, the literal and the fast
// placement side by side, each laying out random orders of fixed seeds, and the runner's
// layout command laying out a result file of 1500 such orders, reading, placing and
// printing included. Returns the problems in size order.
std::vector<PlacementSubject> registerPlacementBenchmarks();

}  // namespace parquo::bench
