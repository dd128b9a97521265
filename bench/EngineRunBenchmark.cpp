/*
 * Times whole engine searches on C7P1: a parameter file is written once into a temporary folder
 * and handed to the engine as its command line. Each iteration builds a fresh State with a new
 * TimedEvalOp, then initialises and runs it. The run's wall time, the time spent inside evaluation
 * and the population's evaluation count are summed over the iterations. Afterwards the evaluations
 * become the items processed, and "placing" becomes evaluating time over running time. Standard
 * output is discarded during the loop and restored afterwards.
 */
#include "bench/EngineRunBenchmark.h"

#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "parquo/search/ParquoEvalOp.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <utility>

namespace parquo::bench {

namespace {

// The same name is registered and returned, so the caller can find this benchmark's results.
const char* const RunName = "engine run/196 pieces/C7P1";

// The layout evaluation, timed, so that the benchmark can tell how much of a run goes into it.
class TimedEvalOp : public ParquoEvalOp {
public:
    evo::FitnessP evaluate(evo::IndividualP individual) override
    {
        const auto start = std::chrono::steady_clock::now();
        evo::FitnessP fitness = ParquoEvalOp::evaluate(std::move(individual));
        // Only the time inside the base evaluation is added, so the evaluator holds the total for
        // its own run.
        evaluating += std::chrono::steady_clock::now() - start;
        return fitness;
    }

    std::chrono::steady_clock::duration evaluating{};
};

// Swallows what is written to it.
class NullBuffer : public std::streambuf {
protected:
    // Returning not_eof(c) reports success for every character, so std::cout never enters a failed
    // state while its output is discarded.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

// No Algorithm element: the engine runs its default, the steady-state tournament.
std::string parameterFile(const std::string& problemFile)
{
    return R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<EVO>
	<Genotype>
		<Permutation>
			<Entry key="crx.OBX">0.125</Entry>
			<Entry key="crx.OX">0.25</Entry>
			<Entry key="crx.PBX">0.125</Entry>
			<Entry key="crx.PMX">0.25</Entry>
			<Entry key="crx.UPMX">0.125</Entry>
			<Entry key="crx.cyclic">0.125</Entry>
			<Entry key="mut.ins">0.5</Entry>
			<Entry key="mut.inv">0.25</Entry>
			<Entry key="mut.toggle">0.25</Entry>
		</Permutation>
	</Genotype>
	<Registry>
		<Entry key="tsp.infile">)" + problemFile + R"(</Entry>
		<Entry key="randomizer.seed">2026</Entry>
		<Entry key="term.eval">20000</Entry>
		<Entry key="log.level">1</Entry>
	</Registry>
</EVO>
)";
}

void engineRun(benchmark::State& benchmarkState)
{
    const evo::test::TemporaryFolder folder;
    const std::string path = (folder.path / "parameters.txt").string();
    // The problem path is pasted into the XML as it stands, as the text of "tsp.infile".
    std::ofstream(path) << parameterFile(std::string(PARQUO_SOURCE_DIR) + "/input/C7P1.txt");
    std::string program = "bench";
    std::string file = path;
    // An argv for the engine: the program's name, then the parameter file. The strings give the
    // non-const char pointers it takes.
    char* arguments[] = {program.data(), file.data()};

    // The engine's version line and its report of the best of each run would break the table.
    NullBuffer discard;
    std::streambuf* const console = std::cout.rdbuf(&discard);
    std::uint64_t evaluations = 0;
    std::chrono::steady_clock::duration running{};
    std::chrono::steady_clock::duration evaluating{};
    for (auto _ : benchmarkState) {
        const auto start = std::chrono::steady_clock::now();
        // The timer starts before the State is built, so setup and initialisation count as running
        // time.
        const auto state = std::make_shared<evo::State>();
        const auto evaluator = std::make_shared<TimedEvalOp>();
        state->setEvaluator(evaluator);
        if (!state->initialize(2, arguments) || !state->run()) {
            benchmarkState.SkipWithError("the engine could not run");
            // After the break, the original stream buffer is still restored below.
            break;
        }
        running += std::chrono::steady_clock::now() - start;
        evaluating += evaluator->evaluating;
        evaluations += state->population()->statistics()->evaluations();
    }
    std::cout.rdbuf(console);
    benchmarkState.SetItemsProcessed(static_cast<std::int64_t>(evaluations));
    // For example, 3 s of evaluation in 4 s of running gives 0.75.
    benchmarkState.counters["placing"] = benchmark::Counter(
        std::chrono::duration<double>(evaluating).count() / std::chrono::duration<double>(running).count());
}

}  // namespace

EngineRun registerEngineRunBenchmark()
{
    benchmark::RegisterBenchmark(RunName, engineRun)->Unit(benchmark::kMillisecond);
    return {RunName, "C7P1"};
}

}  // namespace parquo::bench
