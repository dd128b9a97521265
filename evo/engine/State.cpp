/*
 * Owns one engine state and drives it. The constructor registers the built-in algorithms, the
 * permutation genotype and the termination operators. initialize starts the islands, declares
 * every parameter, reads the parameter file and the program's overrides, then initialises the
 * components and, for a resumed run, loads the milestone. run evaluates the initial population and
 * loops over generations until the shared context's terminate flag is set. Components receive the
 * state through sharedSelf, so the state must be owned by a shared_ptr. A batch skips the
 * component step in initialize, and Batch repeats initializeComponents and run for each of its
 * runs.
 */
#include "evo/engine/State.h"

#include "evo/algorithms/Elimination.h"
#include "evo/algorithms/EvolutionStrategy.h"
#include "evo/algorithms/GeneticAnnealing.h"
#include "evo/algorithms/RandomSearch.h"
#include "evo/algorithms/RouletteWheel.h"
#include "evo/algorithms/SteadyStateTournament.h"
#include "evo/core/ChildElements.h"
#include "evo/core/InitError.h"
#include "evo/core/InputFile.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/core/XmlFile.h"
#include "evo/core/XmlText.h"
#include "evo/engine/OutputFiles.h"
#include "evo/engine/ParameterDump.h"
#include "evo/engine/TerminationOperators.h"
#include "evo/genotype/Genotype.h"
#include "evo/ordersearch/BeamSearch.h"
#include "evo/ordersearch/LocalSearch.h"
#include "evo/ordersearch/MemeticTournament.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Migration.h"
#include "evo/population/PackedIndividuals.h"
#include "evo/population/Population.h"
#include "evo/population/Restart.h"
#include "evo/population/StatCalc.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <utility>

namespace evo {

State::State()
    : randomSource(std::make_shared<SimpleRandomizer>(0)),
      islands(Communicator::forThisProcess()),
      parameters(std::make_shared<Registry>()),
      engineLogger(std::make_shared<Logger>()),
      enginePopulation(std::make_shared<Population>()),
      evolutionContext(std::make_shared<EvolutionContext>()),
      crossoverDispatch(std::make_shared<Crossover>()),
      mutationDispatch(std::make_shared<Mutation>())
{
    addAlgorithm(std::make_shared<SteadyStateTournament>());
    addAlgorithm(std::make_shared<RouletteWheel>());
    addAlgorithm(std::make_shared<Elimination>());
    addAlgorithm(std::make_shared<RandomSearch>());
    addAlgorithm(std::make_shared<GeneticAnnealing>());
    addAlgorithm(std::make_shared<EvolutionStrategy>());
    addAlgorithm(std::make_shared<Permutation::LocalSearch>());
    addAlgorithm(std::make_shared<Permutation::MemeticTournament>());
    addAlgorithm(std::make_shared<Permutation::BeamSearch>());
    addGenotype(std::make_shared<Permutation::Permutation>());
    // NOTE: stagnation first: it is the fallback when no condition is active.
    terminationOperators = {
        std::make_shared<TermStagnationOp>(), std::make_shared<TermMaxGenOp>(),
        std::make_shared<TermFitnessValOp>(), std::make_shared<TermMaxTimeOp>(),
        std::make_shared<TermMaxEvalOp>(),    std::make_shared<TermSecondsOp>(),
        std::make_shared<TermBoundOp>(),
    };
    migration = std::make_shared<Migration>();
    restart = std::make_shared<Restart>();
}

namespace {

// Whether the element's name is exactly `name`, letter case included.
bool named(pugi::xml_node element, const char* name)
{
    return std::string(element.name()) == name;
}

// Whether `text` begins with `prefix`.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Swallows what is written to it: the engine's own lines on islands other than island 0.
class Discard : public std::streambuf {
protected:
    // Answering not_eof for every character reports each write as a success, so the stream never
    // enters a failed state while everything written is dropped.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

}  // namespace

bool State::initialize(int argumentCount, char** arguments)
{
    const StateP self = sharedSelf();
    // A repeated initialize starts again with no active genotypes and no genotype operators, so a
    // new parameter file does not add to those of the last one.
    activeGenotypes.clear();
    crossoverDispatch->clearOperators();
    mutationDispatch->clearOperators();
    initialized = false;
    commandLine.assign(arguments, arguments + argumentCount);

    // NOTE: the islands start before anything is said: only island 0 writes to standard
    // output, and the log files of the others bear their numbers.
    if (!islands->initialize())
        return false;
    engineLogger->setIsland(islands->rank());
    writeLine(console(), std::string("-- EVO, version ") + Version + " --");
    if (islands->size() > 1)
        writeLine(console(), "Running " + std::to_string(islands->size()) + " islands over MPI.");
    bool ready = true;
    try {
        // The evaluator must be set through setEvaluator before initialize; without it the
        // start-up fails on every island.
        if (!evaluateOp)
            throw InitError("Error: no EvaluateOp defined!");
        std::string path;
        if (argumentCount > 1) {
            // handleCommandLine sets exitAfterCommandLine, so run() also returns false after a
            // dump or help request.
            if (handleCommandLine())
                return false;
            path = commandLine[1];
        }

        // Declaration comes before the file and the overrides. applyOverrides throws for any key
        // that no component declared.
        declareParameters();
        if (!path.empty()) {
            readParameterFile(path);
        } else {
            engineLogger->report(std::cout, "Warning: no configuration file given.", Logger::Notice::Kind::Warning);
            console() << "Example usage: <EVO_executable> <parameter_file>" << std::endl;
        }
        // Overrides come after the file, so a value set by the embedding program wins over the
        // file's value.
        applyOverrides();
        if (!activeAlgorithm)
            activeAlgorithm = registeredAlgorithm(DefaultAlgorithm);
        if (activeGenotypes.empty())
            throw InitError("Error: no Genotype defined!");
        // The milestone and batch settings are read only now, so they see both the file's values
        // and the overrides.
        readOwnParameters();
        if (batch.active() && islands->size() > 1)
            throw InitError("Error: 'batch.repeats' asks for a batch of runs in one state, which cannot run as "
                            "islands; make the runs one after another");
    } catch (const InitError& failure) {
        engineLogger->report(std::cerr, failure.what(), Logger::Notice::Kind::Error);
        ready = false;
    } catch (...) {
        engineLogger->report(std::cerr, "Unknown error in initialization!", Logger::Notice::Kind::Error);
        ready = false;
    }
    // Every island waits here; if any island failed, every island returns false, not only the
    // failed one.
    if (!meetIslands(ready))
        return false;

    initialized = true;
    // NOTE: a batch initialises the components before each of its runs.
    if (batch.active())
        return true;
    ready = initializeComponents();
    // The milestone is loaded after initializeComponents, because load checks the saved population
    // against the population it built.
    if (ready && milestone.resuming()) {
        try {
            loadMilestone();
        } catch (const InitError& failure) {
            engineLogger->report(std::cerr, failure.what(), Logger::Notice::Kind::Error);
            ready = false;
        }
    }
    // initialized is reset so that a later run() refuses, instead of searching with a half-loaded
    // population.
    if (!meetIslands(ready)) {
        initialized = false;
        return false;
    }
    logText(4, "Initialization complete.");
    return true;
}

// Meets the other islands at the end of a phase of the start-up: true when every island is
// ready to go on. When one is not, island 0, if ready itself, names it; the island that is
// not has said why.
bool State::meetIslands(bool ready)
{
    // firstUnready answers the number of an island that was not ready, or nothing when all were.
    const std::optional<std::uint32_t> unready = islands->firstUnready(ready);
    if (!unready)
        return true;
    if (ready && islands->rank() == 0)
        engineLogger->report(std::cerr,
                             "Error: island " + std::to_string(*unready) + " of " + std::to_string(islands->size())
                                 + " could not start",
                             Logger::Notice::Kind::Error);
    return false;
}

// Answers whether the command line asked for something other than a run.
bool State::handleCommandLine()
{
    // The flag is set first, so each handled case returns with it on; only the final fall-through
    // clears it.
    exitAfterCommandLine = true;
    const std::string& first = commandLine[1];
    const std::size_t count = commandLine.size();
    if (first == "-gui") {
        // "-gui -pardump file" writes a dump without comments and prints nothing.
        if (count > 3 && commandLine[2] == "-pardump")
            dumpParameters(commandLine[3], false);
        return true;
    }
    if (first == "-pardump") {
        if (count > 2) {
            console() << "Exporting complete parameter list to '" << commandLine[2] << "'...\n";
            dumpParameters(commandLine[2], true);
        } else {
            std::cerr << "No output file given for parameter dump! (usage: <executable> -pardump <filename>)"
                      << std::endl;
        }
        return true;
    }
    // This is a prefix match, so "-h", "-help" and "--help" all show the help.
    if (startsWith(first, "-h") || startsWith(first, "--h")) {
        console() << "Current command line arguments:\n"
                  << "\t<parameter_file>   run EVO with given parameter file\n"
                  << "\t-pardump <file>    dump all parameters in a given file\n"
                  << "\t-h, -help          display this help\n";
        return true;
    }
    exitAfterCommandLine = false;
    return false;
}

void State::declareParameters()
{
    const StateP self = sharedSelf();
    Milestone::declareParameters(*parameters);
    Batch::declareParameters(*parameters);
    logText(4, "Registering parameters: algorithms, operators");
    for (const auto& [name, algorithm] : algorithms)
        algorithm->declareParameters(self);
    for (const OperatorP& op : terminationOperators)
        op->declareParameters(self);
    for (const OperatorP& op : userOperators)
        op->declareParameters(self);
    mutationDispatch->declareParameters(self);
    crossoverDispatch->declareParameters(self);
    randomSource->declareParameters(self);
    enginePopulation->declareParameters(self);
    engineLogger->declareParameters(self);
    migration->declareParameters(self);
    restart->declareParameters(self);
    if (evaluateOp)
        evaluateOp->declareParameters(self);
}

// The milestone and batch settings.
void State::readOwnParameters()
{
    logText(4, "Rading parameters from the Registry");
    // The document root goes along so the milestone can see whether the file holds a Population
    // element.
    milestone.readParameters(*parameters, parameterDocument.document_element());
    // Islands other than 0 never save, so only one island writes the milestone file.
    if (islands->rank() > 0)
        milestone.stopSaving();
    batch.readParameters(*parameters);
}

bool State::readParameterFile(const std::string& path)
{
    std::string content;
    // Content given through useParameterFileContent replaces reading from disk; path then only
    // appears in the message.
    if (parameterContent) {
        content = *parameterContent;
    } else {
        if (const std::optional<std::string> refusal = inputFileRefusal(path))
            throw InitError("Error opening file " + path + " (" + *refusal + ")");
        // Binary mode keeps the bytes as they are, matching parseXml, which decodes nothing.
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw InitError("Error opening file " + path);
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    writeLine(console(), "Parsing configuration file: " + path);
    // NOTE: every line is preceded by a line feed, so the parser's line numbers are one
    // higher than the file's.
    std::string text;
    std::istringstream lines(content);
    // getline drops each line feed and the loop puts one back before each line, so "a\nb\n"
    // becomes "\na\nb". A carriage return before a line feed stays in its line.
    for (std::string line; std::getline(lines, line);) {
        text += '\n';
        text += line;
    }

    parameterDocument.reset();
    const std::string problem = parseXml(parameterDocument, text);
    if (!problem.empty()) {
        engineLogger->report(std::cerr, "Configuration file: " + problem, Logger::Notice::Kind::Error);
        // The problem was already reported with its position, so the exception only signals
        // failure.
        throw InitError("");
    }
    const pugi::xml_node root = parameterDocument.document_element();
    // The root name is matched regardless of case, while the children below are matched by exact
    // name.
    if (!equalsIgnoringCase(root.name(), "EVO")) {
        engineLogger->report(std::cerr,
                             "Configuration file: the top element is not EVO" + textPosition(text, root.offset_debug()),
                             Logger::Notice::Kind::Error);
        throw InitError("");
    }

    const StateP self = sharedSelf();
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        bool read = true;
        if (named(child, "Registry")) {
            // Registry entries are read with an empty prefix and index 0.
            read = parameters->readEntries(child, "", 0, *engineLogger);
        } else if (named(child, "Algorithm")) {
            // Only the first element child of Algorithm chooses the algorithm; a second one only
            // draws the warning.
            const ChildElements choices(child);
            if (choices[1])
                engineLogger->report(std::cout, "Warning: multiple Algorithm nodes found! (using the first one)",
                                     Logger::Notice::Kind::Warning);
            const pugi::xml_node chosen = choices[0];
            const AlgorithmP algorithm = registeredAlgorithm(chosen.name());
            if (!algorithm)
                throw InitError(std::string("Error: unknown Algorithm : ") + chosen.name());
            setAlgorithm(algorithm);
            read = parameters->readEntries(chosen, algorithm->name(), 0, *engineLogger);
        } else if (named(child, "Genotype")) {
            for (pugi::xml_node kindElement : child.children()) {
                if (kindElement.type() != pugi::node_element)
                    continue;
                const GenotypeP kind = registeredGenotype(kindElement.name());
                if (!kind)
                    throw InitError(std::string("Error: unknown Genotype : ") + kindElement.name());
                // Each genotype element takes the next index. The registered kind gets that index
                // and declares its parameters before activateGenotype clones it under the same
                // index.
                const auto index = static_cast<std::uint32_t>(activeGenotypes.size());
                kind->setIndex(index);
                kind->declareParameters(self);
                activateGenotype(kind);
                read = parameters->readEntries(kindElement, kind->name(), index, *engineLogger);
                // The break leaves the genotype loop, and the check below then throws.
                if (!read)
                    break;
            }
        } else if (!named(child, "Population")) {
            engineLogger->report(std::cerr, std::string("Unknown node: ") + child.name(), Logger::Notice::Kind::Warning);
        }
        if (!read)
            throw InitError("");
    }
    return true;
}

bool State::dumpParameters(const std::string& path, bool withComments)
{
    // The dump also declares every registered genotype kind at index 0, with its crossover and
    // mutation operators. A run declares these only for the kinds its file activates.
    declareParameters();
    const StateP self = sharedSelf();
    for (const auto& [name, kind] : genotypeKinds) {
        kind->setIndex(0);
        kind->declareParameters(self);
        for (const CrossoverOpP& op : kind->crossoverOperators()) {
            op->genotype = kind;
            op->declareParameters(self);
        }
        for (const MutationOpP& op : kind->mutationOperators()) {
            op->genotype = kind;
            op->declareParameters(self);
        }
    }

    // NOTE: the default algorithm comes first, since a dump that is run as it stands runs
    // the first algorithm it names.
    std::vector<std::string> algorithmNames{DefaultAlgorithm};
    for (const auto& [name, algorithm] : algorithms) {
        if (name != DefaultAlgorithm)
            algorithmNames.push_back(name);
    }
    std::vector<std::string> genotypeNames;
    for (const auto& [name, kind] : genotypeKinds)
        genotypeNames.push_back(name);
    return ParameterDump(*parameters, algorithmNames, genotypeNames).write(path, Version, withComments);
}

bool State::initializeComponents()
{
    const StateP self = sharedSelf();
    initialized = true;
    try {
        // Clashing file names are refused before the logger and the other components are
        // initialised.
        refuseOverwritingInputs(self);
        // These are reset for every run, so each run of a batch starts at generation 0 with no
        // stop reason and no proof.
        evolutionContext->terminate = false;
        evolutionContext->generation = 0;
        reasonForStop.clear();
        proved = false;
        engineLogger->initialize(self);
        randomSource->initialize(self);

        logText(4, "Initializing active genotypes...");
        bool genotypesReady = true;
        for (const GenotypeP& genotype : activeGenotypes)
            genotypesReady = genotype->clone()->initialize(self) && genotypesReady;
        if (!genotypesReady)
            throw InitError("Error: Genotype initialization failed!");

        logText(4, "Initializing population and algorithm...");
        // The algorithm gets the evaluator, both dispatchers and its owner before its initialize,
        // and the population is built after it.
        activeAlgorithm->evaluator = evaluateOp;
        activeAlgorithm->crossover = crossoverDispatch;
        activeAlgorithm->mutation = mutationDispatch;
        activeAlgorithm->owner = self;
        activeAlgorithm->initialize(self);
        enginePopulation->build(self);

        logText(4, "Initializing genetic operators...");
        mutationDispatch->initialize(self);
        crossoverDispatch->initialize(self);
        migration->initialize(self);
        restart->initialize(self);

        logText(4, "Initializing termination operators...");
        activeTerminationOperators.clear();
        // Only operators whose initialize answers true are applied each generation or asked by
        // stopDue.
        for (const OperatorP& op : terminationOperators) {
            if (op->initialize(self))
                activeTerminationOperators.push_back(op);
        }
        if (activeTerminationOperators.empty())
            activeTerminationOperators.push_back(terminationOperators.front());
        // Any nonzero term.bound makes proveOptimal stop the run; 0 only logs the proof.
        proofsStop = parameters->read<std::uint32_t>("term.bound") != 0;

        logText(4, "Initializing user defined operators...");
        activeUserOperators.clear();
        for (const OperatorP& op : userOperators) {
            if (op->initialize(self))
                activeUserOperators.push_back(op);
        }

        logText(4, "Initializing evaluation operator...");
        if (!evaluateOp->initialize(self))
            throw InitError("Error: Evaluation operator initialization failed!");

        logText(4, "Generating test individual...");
        // The test individual is built last, after the genotypes it is made of are initialised;
        // fitnessPrototype evaluates it.
        buildTestIndividual();
    } catch (const InitError& failure) {
        engineLogger->report(std::cerr, failure.what(), Logger::Notice::Kind::Error);
        initialized = false;
        return false;
    } catch (...) {
        engineLogger->report(std::cerr, "Unknown error in initialization!", Logger::Notice::Kind::Error);
        initialized = false;
        return false;
    }
    return true;
}

bool State::run()
{
    if (exitAfterCommandLine)
        return false;
    if (!initialized) {
        engineLogger->report(std::cerr, "Error: Initialization failed!", Logger::Notice::Kind::Error);
        return false;
    }
    if (batch.active()) {
        logText(5, "Batch mode detected: running batch");
        // The batch makes every run itself; its outcome does not change the answer.
        runBatch();
        return true;
    }
    const StateP self = sharedSelf();

    startTime = std::time(nullptr);
    if (engineLogger->accepts(3)) {
        char text[64] = {};
        logText(3, std::string("Start time: ") + ctime_r(&startTime, text));
    }
    // A resumed run goes on counting from the time it had reached.
    startTime -= milestone.resumedSeconds();
    steadyStart = std::chrono::steady_clock::now() - std::chrono::seconds(milestone.resumedSeconds());

    logText(2, "Evaluating initial population...");
    // Generation 0 is measured, and its operators applied, like any other, so a termination
    // condition can already stop the run before generation 1.
    activeAlgorithm->evaluatePopulation(self);
    measureTime();
    enginePopulation->refreshStatistics();
    applyGenerationOperators();

    while (!evolutionContext->terminate) {
        // The counter rises before the algorithm runs, so the first generation is 1, and dueAfter
        // sees multiples of the interval.
        ++evolutionContext->generation;
        logText(5, "Calling the active algorithm");
        activeAlgorithm->runGeneration(self);
        measureTime();
        enginePopulation->refreshStatistics();
        applyGenerationOperators();
        engineLogger->flush(evolutionContext->terminate);
        if (milestone.dueAfter(evolutionContext->generation))
            saveMilestone();
        // Migration and restart act after the milestone, so a saved milestone holds the population
        // as that generation ended.
        migration->apply(self);
        restart->apply(self);
    }

    // Gathering comes before the best is logged, so island 0's "Best of run" covers every island.
    if (islands->size() > 1)
        gatherIslands();
    if (engineLogger->accepts(1)) {
        pugi::xml_document document;
        const pugi::xml_node element = document.append_child(pugi::node_element);
        hallOfFame()->toXml(element);
        logText(1, "\nBest of run: \n" + xmlText(element));
    }
    engineLogger->flush(true);
    // The end-of-run milestone is saved whatever the interval.
    if (milestone.saving())
        saveMilestone();
    engineLogger->closeFile();
    return true;
}

void State::saveMilestone()
{
    Milestone::Mark mark;
    mark.generation = evolutionContext->generation;
    // This is the time of the last measureTime, not the moment of saving.
    mark.elapsedSeconds = secondsElapsed;
    mark.remaining = batch.remaining();
    // The batch's base log name is recorded only when the file set a log name, matching the
    // logsToFile check in Batch::run.
    if (parameters->isOverridden("log.filename"))
        mark.batchLogFile = batch.logFile();
    mark.measuredAt = currentTime;
    if (!milestone.save(*parameters, parameterDocument.document_element(), *enginePopulation, mark))
        engineLogger->error("Error: can't write milestone file (" + milestone.fileName() + ")!");
}

void State::loadMilestone()
{
    logText(4, "Loading population and evolutionary context from milestone...");
    milestone.load(parameterDocument.document_element(), commandLine[1], *enginePopulation, *evolutionContext);
}

bool State::runBatch()
{
    return batch.run(*this, milestone, batchObserver.get());
}

// The user operators, then every termination operator, even after one asked to stop.
void State::applyGenerationOperators()
{
    const StateP self = sharedSelf();
    logText(4, "Calling user defined operators...");
    for (const OperatorP& op : activeUserOperators)
        op->apply(self);
    logText(4, "Checking termination conditions...");
    for (const OperatorP& op : activeTerminationOperators)
        op->apply(self);
    // anyStops combines the flags of all islands, so every island stops in the same generation. A
    // stop known only through another island gets a reason here.
    evolutionContext->terminate = islands->anyStops(evolutionContext->terminate);
    if (evolutionContext->terminate && reasonForStop.empty())
        reasonForStop = "another island stopped the search";
}

// Island 0's hall of fame takes every island's best, in island order, so that of equally
// good ones the lowest island's stays, and its statistics count every island's evaluations.
void State::gatherIslands()
{
    const StateP self = sharedSelf();
    const StatCalcP statistics = enginePopulation->statistics();
    // Every island sends its single best individual, and bests[0] is island 0's own, so the loop
    // starts at 1.
    const std::vector<std::string> bests = islands->gatherAtFirst(packIndividuals({hallOfFame()->best().front()}));
    // Both exchanges are made on every island before the rank check; only island 0 uses their
    // results.
    const std::uint64_t evaluations = islands->total(statistics->evaluations());
    if (islands->rank() != 0)
        return;
    for (std::size_t island = 1; island < bests.size(); ++island)
        hallOfFame()->offer(unpackIndividuals(bests[island], self));
    // Only the difference is added: island 0 with 500 evaluations and a total of 1800 counts 1300
    // more.
    statistics->countEvaluations(evaluations - statistics->evaluations());
}

std::ostream& State::console() const
{
    if (islands->rank() == 0)
        return std::cout;
    // One discarding stream, made on first use, serves every call on an island other than 0.
    static Discard nothing;
    static std::ostream discarded(&nothing);
    return discarded;
}

// Takes the time since the start and logs it with the generation.
void State::measureTime()
{
    currentTime = std::time(nullptr);
    // The difference of time_t values is cut to 32 bits, matching the milestone's elapsed-time
    // parameter.
    secondsElapsed = static_cast<std::uint32_t>(currentTime - startTime);
    if (engineLogger->accepts(2)) {
        engineLogger->log(2, "Generation: " + std::to_string(evolutionContext->generation));
        engineLogger->log(2, "Elapsed time: " + std::to_string(secondsElapsed));
    }
}

void State::logText(std::int32_t level, const std::string& text) const
{
    if (engineLogger->accepts(level))
        engineLogger->log(level, text);
}

RegistryP State::registry() const
{
    return parameters;
}

LoggerP State::logger() const
{
    return engineLogger;
}

RandomizerP State::randomizer() const
{
    return randomSource;
}

CommunicatorP State::communicator() const
{
    return islands;
}

void State::setCommunicator(CommunicatorP communicator)
{
    islands = std::move(communicator);
}

EvolutionContextP State::context() const
{
    return evolutionContext;
}

PopulationP State::population() const
{
    return enginePopulation;
}

HallOfFameP State::hallOfFame() const
{
    return enginePopulation->hallOfFame();
}

void State::setRandomizer(RandomizerP randomizer)
{
    randomSource = std::move(randomizer);
}

CrossoverP State::crossover() const
{
    return crossoverDispatch;
}

MutationP State::mutation() const
{
    return mutationDispatch;
}

std::uint64_t State::generation() const
{
    return evolutionContext->generation;
}

std::uint32_t State::elapsedSeconds() const
{
    return secondsElapsed;
}

double State::elapsedTime() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - steadyStart).count();
}

EvaluateOpP State::evaluator() const
{
    return evaluateOp;
}

std::uint32_t State::runNumber() const
{
    return currentRun;
}

void State::setRunNumber(std::uint32_t run)
{
    // Run 0 is treated as run 1.
    currentRun = std::max(run, std::uint32_t{1});
}

void State::recordElapsedSeconds(std::uint32_t seconds)
{
    secondsElapsed = seconds;
}

void State::overrideParameter(std::string key, std::string text)
{
    // Overrides are queued and applied in order by applyOverrides during initialize, so a later
    // entry for the same key wins.
    overrides.emplace_back(std::move(key), std::move(text));
}

void State::restoreParameter(std::string key)
{
    // A queued entry without text makes applyOverrides restore the parameter instead of setting
    // it.
    overrides.emplace_back(std::move(key), std::nullopt);
}

void State::applyOverrides()
{
    for (const auto& [key, text] : overrides) {
        const ParamKind kind = parameters->kindOf(key);
        if (kind == ParamKind::None)
            throw InitError("Error: there is no parameter '" + key + "' to set");
        if (!text) {
            parameters->restore(key);
            continue;
        }
        // The text is parsed by the parameter's declared kind; text that does not parse names the
        // accepted form in the error.
        const std::optional<ParamValue> value = valueFromText(kind, *text);
        if (!value)
            throw InitError("Error: '" + key + "' must be " + acceptedText(kind) + ", found \"" + *text + "\"");
        parameters->modify(key, *value);
    }
}

void State::useParameterFileContent(std::string content)
{
    parameterContent = std::move(content);
}

// Throws InitError when a file the run would write is a file it reads: the parameter file
// (save a milestone resumed from it, which is how a resumed run goes on) or an input of
// the evaluator.
void State::refuseOverwritingInputs(const StateP& self) const
{
    // Without a command-line argument, the parameter file's path is empty and so clashes with
    // nothing.
    std::vector<NamedFile> inputs = {{"parameter file", commandLine.size() > 1 ? commandLine[1] : ""}};
    for (const std::string& input : evaluateOp->inputFiles(self))
        inputs.push_back({"input file", input});
    std::vector<NamedFile> outputs;
    const auto setName = [&](const char* key) {
        // Only names the file or an override set count; a declared default name is never checked.
        return parameters->isOverridden(key) ? parameters->read<std::string>(key) : std::string();
    };
    outputs.push_back({"log file", setName("log.filename")});
    outputs.push_back({"statistics file", setName("stats.file")});
    outputs.push_back({"batch statistics file", setName("batch.statsfile")});
    if (milestone.saving()) {
        // On resume the parameter file is itself a milestone, so saving back onto it is allowed:
        // resuming from "milestone.txt" while saving to "milestone.txt" passes.
        const std::vector<NamedFile> spared(inputs.begin() + (milestone.resuming() ? 1 : 0), inputs.end());
        if (const std::optional<std::string> refusal =
                overwrittenInput({{"milestone file", milestone.fileName()}}, spared))
            throw InitError("Error: " + *refusal);
    }
    if (const std::optional<std::string> refusal = overwrittenInput(outputs, inputs))
        throw InitError("Error: " + *refusal);
}

bool State::runsBatch() const
{
    return batch.active();
}

void State::setBatchObserver(BatchObserverP observer)
{
    batchObserver = std::move(observer);
}

void State::setEvaluator(EvaluateOpP evaluator)
{
    evaluateOp = std::move(evaluator);
}

bool State::addUserOperator(OperatorP userOperator)
{
    userOperators.push_back(std::move(userOperator));
    return true;
}

bool State::addAlgorithm(AlgorithmP algorithm)
{
    // A second algorithm with the same name replaces the first one.
    algorithms[algorithm->name()] = std::move(algorithm);
    return true;
}

AlgorithmP State::registeredAlgorithm(const std::string& name) const
{
    const auto found = algorithms.find(name);
    return found == algorithms.end() ? nullptr : found->second;
}

void State::setAlgorithm(AlgorithmP algorithm)
{
    activeAlgorithm = std::move(algorithm);
}

AlgorithmP State::algorithm() const
{
    return activeAlgorithm;
}

bool State::addGenotype(GenotypeP genotype)
{
    genotypeKinds[genotype->name()] = std::move(genotype);
    return true;
}

GenotypeP State::registeredGenotype(const std::string& name) const
{
    const auto found = genotypeKinds.find(name);
    return found == genotypeKinds.end() ? nullptr : found->second;
}

std::uint32_t State::activateGenotype(const GenotypeP& genotype)
{
    const StateP self = sharedSelf();
    // The clone becomes the active genotype, and its crossover and mutation operators are bound to
    // it. The registered kind takes the same index too.
    const GenotypeP active = genotype->clone();
    const auto index = static_cast<std::uint32_t>(activeGenotypes.size());
    activeGenotypes.push_back(active);
    active->setIndex(index);
    genotype->setIndex(index);
    active->declareParameters(self);

    std::vector<CrossoverOpP> crossovers = active->crossoverOperators();
    for (const CrossoverOpP& op : crossovers) {
        op->genotype = active;
        op->declareParameters(self);
    }
    crossoverDispatch->addOperators(std::move(crossovers));

    std::vector<MutationOpP> mutations = active->mutationOperators();
    for (const MutationOpP& op : mutations) {
        op->genotype = active;
        op->declareParameters(self);
    }
    mutationDispatch->addOperators(std::move(mutations));
    return index;
}

const std::vector<GenotypeP>& State::genotypes() const
{
    return activeGenotypes;
}

void State::requestTermination()
{
    evolutionContext->terminate = true;
}

void State::requestTermination(const std::string& reason)
{
    evolutionContext->terminate = true;
    // Only the first reason is kept; later requests still set the flag.
    if (reasonForStop.empty())
        reasonForStop = reason;
}

void State::proveOptimal(const std::string& reason)
{
    // Only the first proof counts; later proofs in the same run are ignored.
    if (proved)
        return;
    proved = true;
    if (!proofsStop) {
        if (engineLogger->accepts(3))
            engineLogger->log(3, "The best is optimal: " + reason + "; the run goes on, since term.bound is 0");
        return;
    }
    const std::string proof = OptimalPrefix + reason;
    requestTermination(proof);
    if (engineLogger->accepts(1))
        engineLogger->log(1, "Termination: " + proof);
}

const std::string& State::stopReason() const
{
    return reasonForStop;
}

bool State::stopDue()
{
    if (evolutionContext->terminate)
        return true;
    const StateP self = sharedSelf();
    const auto stops = [&](const OperatorP& op) { return op->stopsNow(self); };
    // Termination operators are asked before user operators, and the first one that answers true
    // ends the search.
    return std::any_of(activeTerminationOperators.begin(), activeTerminationOperators.end(), stops)
           || std::any_of(activeUserOperators.begin(), activeUserOperators.end(), stops);
}

FitnessP State::fitnessPrototype()
{
    // The prototype is evaluated once, on the test individual, and reused afterwards. If
    // evaluation throws, it stays null and the next call tries again.
    if (!prototype && evaluateOp) {
        evolutionContext->evaluated = sampleIndividual;
        try {
            prototype = evaluateOp->evaluate(sampleIndividual);
        } catch (...) {
            engineLogger->report(std::cerr, "Error in evaluation operator!", Logger::Notice::Kind::Error);
        }
    }
    return prototype;
}

void State::evaluateIndividual(const IndividualP& individual)
{
    activeAlgorithm->evaluateIndividual(individual);
}

void State::buildTestIndividual()
{
    sampleIndividual = std::make_shared<Individual>(sharedSelf());
}

IndividualP State::testIndividual() const
{
    return sampleIndividual;
}

StateP State::sharedSelf()
{
    // shared_from_this throws when no shared_ptr owns the state.
    return shared_from_this();
}

}  // namespace evo
