#pragma once

#include "evo/core/Communicator.h"
#include "evo/core/EvaluateOp.h"
#include "evo/core/EvolutionContext.h"
#include "evo/core/Logger.h"
#include "evo/core/Operator.h"
#include "evo/core/Randomizer.h"
#include "evo/core/Registry.h"
#include "evo/core/Services.h"
#include "evo/engine/Batch.h"
#include "evo/engine/BatchObserver.h"
#include "evo/engine/Milestone.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace evo {

class Crossover;
class Mutation;
using CrossoverP = std::shared_ptr<Crossover>;
using MutationP = std::shared_ptr<Mutation>;

class State;
using StateP = std::shared_ptr<State>;

// The engine instance of one evolutionary search: it owns every component and is the hub
// through which components reach the registry, the logger, the random number source and
// the evolution context (Services). Components receive it in their operations, so it must
// always be created under shared ownership (std::make_shared). It refers to itself only
// weakly, so releasing the last outside owner destroys it; components it owns must not
// keep a strong reference either, or they keep it alive. Its start-up and run loop are
// here; milestones, batch runs and the parameter dump are classes of their own it calls.
//
// A state may be one island of a search that runs as several processes, its communicator
// (Communicator) telling how many and which; then only island 0 writes to standard output
// (the others their errors only), the islands start together or not at all, stop together
// after the generation in which any of them asks to stop, exchange emigrants around their
// ring (Migration), and at the end island 0's hall of fame holds the best of all islands
// and its statistics count the evaluations of all.
class State : public Services, public std::enable_shared_from_this<State> {
public:
    // The engine's version, shown at every initialisation and written into dumps.
    static constexpr const char* Version = "1.4.1";

    // The algorithm that runs when the parameter file names none.
    static constexpr const char* DefaultAlgorithm = "SteadyStateTournament";

    // Builds the components: a SimpleRandomizer seeded from the clock, an empty registry,
    // a logger, an unbuilt population, a cleared context, the crossover and mutation
    // dispatchers, the table of algorithms ("SteadyStateTournament", "RouletteWheel",
    // "Elimination", "RandomSearch", "GeneticAnnealing", "EvolutionStrategy", and the order
    // searches "LocalSearch", "MemeticTournament", "BeamSearch"), the table of genotype
    // kinds ("Permutation") and the termination operators.
    State();

    // Prepares a run from a command line: `arguments[1]` is the parameter file, or one of
    // "-pardump FILE", "-gui", "-h" (then the state only does what they ask and is not
    // run). Starts the communicator, declares every parameter, reads the parameter file and
    // initialises every component. A failure is written to standard error; false when the
    // state cannot run, and on every island when one island cannot (island 0 then names it).
    bool initialize(int argumentCount, char** arguments);

    // Runs the initialised search until a termination operator stops it and logs the best
    // of the run; in batch mode runs the whole batch. False, when not initialised, after
    // "Error: Initialization failed!".
    bool run();

    // Writes the run so far (configuration, modified parameters, generation, elapsed time,
    // population) to the milestone file, a parameter file that resumes the run. A write
    // that fails is not reported.
    void saveMilestone();

    // Takes the population and the generation from the milestone read as parameter file.
    void loadMilestone();

    // Initialises every component for a new run (a batch does so before each of its runs);
    // a failure is written to standard error and leaves the state uninitialised.
    bool initializeComponents();

    // Runs "batch.repeats" independent runs, each with its own log and milestone file, and
    // writes one line per run to the batch statistics file when one is set. True.
    bool runBatch();

    // Reads the parameter file at `path` into the registry and the choice of algorithm and
    // genotypes. Throws InitError with the text to report when it cannot be used.
    bool readParameterFile(const std::string& path);

    // Makes every later initialisation read `content` as the parameter file's content
    // instead of the file, whose path still names it in messages: the runs of a batch then
    // start from the file as it was when the batch began, whatever a run writes to it.
    void useParameterFileContent(std::string content);

    // Sets the parameter `key` to the value `text` (read as the parameter file's entries
    // are) every time the state reads its parameter file, after the file, as if the file
    // ended with that entry: how a command line's options override the file. An unknown
    // key or a text that is no value of the key's kind makes the initialisation fail.
    void overrideParameter(std::string key, std::string text);

    // Makes the parameter `key` read as declared, not set, every time the state reads its
    // parameter file, after the file and the overrides given before: how a command line
    // drops a limit the file sets. An unknown key makes the initialisation fail.
    void restoreParameter(std::string key);

    // Whether the parameter file asks the state for a batch of runs ("batch.repeats").
    bool runsBatch() const;

    // Makes `observer` hear of the runs of every later batch, replacing an earlier one;
    // nothing hears of them when it is empty.
    void setBatchObserver(BatchObserverP observer);

    // Writes every parameter that every known component declares, with its default, to
    // `path`: algorithms and genotypes in elements of their own, the rest under
    // "Registry"; descriptions as comments or as "desc" attributes. False when the file
    // cannot be written.
    bool dumpParameters(const std::string& path, bool withComments);

    RegistryP registry() const override;
    LoggerP logger() const override;
    RandomizerP randomizer() const override;
    CommunicatorP communicator() const override;

    // Replaces the communicator, this process's (Communicator::forThisProcess) until then;
    // tests join states into islands with it.
    void setCommunicator(CommunicatorP communicator);

    // Replaces the random number source; tests script the draws with it.
    void setRandomizer(RandomizerP randomizer);
    EvolutionContextP context() const override;
    PopulationP population() const override;

    // The population's hall of fame.
    HallOfFameP hallOfFame() const override;
    CrossoverP crossover() const;
    MutationP mutation() const;

    // The context's generation number.
    std::uint64_t generation() const override;

    // Seconds since the (resumed) start of the run, as the run loop last measured them.
    std::uint32_t elapsedSeconds() const override;

    double elapsedTime() const override;
    EvaluateOpP evaluator() const override;
    std::uint32_t runNumber() const override;

    // Makes the next run run `run` of a batch (from 1), whose seed follows the parameter
    // file's by run - 1; a batch of the engine's own numbers its runs itself.
    void setRunNumber(std::uint32_t run);

    // Records the seconds elapsed since the (resumed) start of the run.
    void recordElapsedSeconds(std::uint32_t seconds);

    // Installs the problem's fitness function, replacing an earlier one.
    void setEvaluator(EvaluateOpP evaluator);

    // Adds an operator to call once per generation when its initialisation says it is active.
    bool addUserOperator(OperatorP userOperator);

    // Puts an algorithm into the table under its name, replacing one of that name.
    bool addAlgorithm(AlgorithmP algorithm);

    // The algorithm of that name from the table; empty when there is none.
    AlgorithmP registeredAlgorithm(const std::string& name) const;

    // Makes `algorithm` the one that runs.
    void setAlgorithm(AlgorithmP algorithm);

    // The algorithm that runs; empty until one is chosen.
    AlgorithmP algorithm() const;

    // Puts a genotype kind into the table under its name, replacing one of that name.
    bool addGenotype(GenotypeP genotype);

    // The genotype kind of that name from the table; empty when there is none.
    GenotypeP registeredGenotype(const std::string& name) const;

    // Activates a copy of `genotype` at the next index (also set on `genotype`): the copy
    // declares its parameters, and its crossover and mutation operators join the
    // dispatchers, linked to it, and declare theirs. Returns the index.
    std::uint32_t activateGenotype(const GenotypeP& genotype);

    // The active genotypes, in index order: the templates every individual is built from.
    const std::vector<GenotypeP>& genotypes() const override;

    // Asks the run to stop before its next generation.
    void requestTermination() override;

    void requestTermination(const std::string& reason) override;
    void proveOptimal(const std::string& reason) override;
    const std::string& stopReason() const override;
    bool stopDue() override;

    // A fitness of the type the evaluator makes, from evaluating the sample individual once;
    // later calls return the same object. Empty when there is no evaluator or it threw (the
    // failure is reported on standard error and the next call tries again).
    FitnessP fitnessPrototype() override;

    // Evaluates `individual` with the active algorithm, so the evaluation is counted.
    void evaluateIndividual(const IndividualP& individual) override;

    // Builds a new individual from the active genotypes and keeps it as the test individual.
    void buildTestIndividual();

    // The individual that readers of XML clone to get individuals of the right shape; empty
    // until buildTestIndividual.
    IndividualP testIndividual() const override;

    // A shared reference from the ownership the state was created under; throws
    // std::bad_weak_ptr for a state that is not under shared ownership.
    StateP sharedSelf();

private:
    bool handleCommandLine();
    void refuseOverwritingInputs(const StateP& self) const;
    void declareParameters();
    void applyGenerationOperators();
    void measureTime();
    void logText(std::int32_t level, const std::string& text) const;
    void readOwnParameters();
    void applyOverrides();
    bool meetIslands(bool ready);
    void gatherIslands();
    std::ostream& console() const;

    RandomizerP randomSource;
    CommunicatorP islands;
    RegistryP parameters;
    LoggerP engineLogger;
    PopulationP enginePopulation;
    EvolutionContextP evolutionContext;
    CrossoverP crossoverDispatch;
    MutationP mutationDispatch;
    EvaluateOpP evaluateOp;
    FitnessP prototype;
    IndividualP sampleIndividual;
    std::map<std::string, AlgorithmP> algorithms;
    AlgorithmP activeAlgorithm;
    std::map<std::string, GenotypeP> genotypeKinds;
    std::vector<GenotypeP> activeGenotypes;
    std::vector<OperatorP> terminationOperators;
    std::vector<OperatorP> activeTerminationOperators;
    std::vector<OperatorP> userOperators;
    std::vector<OperatorP> activeUserOperators;
    pugi::xml_document parameterDocument;
    std::optional<std::string> parameterContent;
    // NOTE: in the order given; a key without text is restored.
    std::vector<std::pair<std::string, std::optional<std::string>>> overrides;
    std::vector<std::string> commandLine;
    MigrationP migration;
    OperatorP restart;
    bool initialized = false;
    bool exitAfterCommandLine = false;
    // NOTE: "term.bound" 0 keeps a run going past a proof, as it keeps it going past the bound.
    bool proofsStop = false;
    bool proved = false;
    std::string reasonForStop;

    Milestone milestone;
    Batch batch;
    BatchObserverP batchObserver;

    std::chrono::steady_clock::time_point steadyStart = std::chrono::steady_clock::now();
    std::time_t startTime = 0;
    std::time_t currentTime = 0;
    std::uint32_t secondsElapsed = 0;
    std::uint32_t currentRun = 1;
};

}  // namespace evo
