#pragma once

#include <string>

namespace parquo::bench {

// The benchmark of a whole search and the problem it searches.
struct EngineRun {
    std::string name;
    std::string problem;
};

// Registers a whole search of the engine on C7P1 (196 pieces): the default algorithm with
// the operator mix of config/parameters.txt, a fixed seed, 20000 evaluations. Reports
// evaluations per second and, as "placing", the share of the time spent evaluating.
EngineRun registerEngineRunBenchmark();

}  // namespace parquo::bench
