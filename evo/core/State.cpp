/*
 * Drives a whole run of the engine: State owns the registry, logger, random source, population,
 * evolution context and the crossover and mutation dispatchers, and registers the built-in
 * algorithms, the genotype kind and the termination operators when it is built. initialize handles
 * the command line, declares every parameter, then reads the parameter file and the state's own
 * settings; declaring must come first, because the file can only modify keys that already exist.
 * Outside batch mode it then initialises the components and may load a milestone. run evaluates
 * the initial population and loops over generations until the context's terminate flag is set,
 * applying operators, milestones and migration. In batch mode, runBatch repeats component
 * initialisation and a single run for each run of the batch.
 */
#include "evo/core/State.h"

#include "evo/algorithms/Elimination.h"
#include "evo/algorithms/EvolutionStrategy.h"
#include "evo/algorithms/GeneticAnnealing.h"
#include "evo/algorithms/RandomSearch.h"
#include "evo/algorithms/RouletteWheel.h"
#include "evo/algorithms/SteadyStateTournament.h"
#include "evo/core/BatchFileName.h"
#include "evo/core/ChildElements.h"
#include "evo/core/FormatReal.h"
#include "evo/core/InitError.h"
#include "evo/core/InputFile.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/core/TerminationOperators.h"
#include "evo/core/XmlFile.h"
#include "evo/core/XmlText.h"
#include "evo/genotype/Crossover.h"
#include "evo/genotype/Genotype.h"
#include "evo/genotype/Mutation.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Deme.h"
#include "evo/population/Migration.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <utility>

namespace evo {

// The random source is built with seed 0 and so draws a fresh seed at once; initializeComponents
// reseeds it from the parameters before each run.
State::State()
    : randomSource(std::make_shared<SimpleRandomizer>(0)),
      parameters(std::make_shared<Registry>()),
      engineLogger(std::make_shared<Logger>()),
      enginePopulation(std::make_shared<Population>()),
      evolutionContext(std::make_shared<EvolutionContext>()),
      crossoverDispatch(std::make_shared<Crossover>()),
      mutationDispatch(std::make_shared<Mutation>())
{
    // Algorithms are kept by name, so registering one under a name already taken replaces the
    // earlier one; the parameter file selects among them by that name.
    addAlgorithm(std::make_shared<SteadyStateTournament>());
    addAlgorithm(std::make_shared<RouletteWheel>());
    addAlgorithm(std::make_shared<Elimination>());
    addAlgorithm(std::make_shared<RandomSearch>());
    addAlgorithm(std::make_shared<GeneticAnnealing>());
    addAlgorithm(std::make_shared<EvolutionStrategy>());
    // The one genotype kind the constructor registers; the parameter file activates copies of
    // registered kinds by element name.
    addGenotype(std::make_shared<Permutation::Permutation>());
    // NOTE: stagnation first: it is the fallback when no condition is active.
    terminationOperators = {
        std::make_shared<TermStagnationOp>(), std::make_shared<TermMaxGenOp>(),
        std::make_shared<TermFitnessValOp>(), std::make_shared<TermMaxTimeOp>(),
        std::make_shared<TermMaxEvalOp>(),
    };
    migration = std::make_shared<Migration>();
}

namespace {

// Whether the element's name is exactly `name`, letter case included.
bool named(pugi::xml_node element, const char* name)
{
    // Unlike entry and root names, which match in any letter case, the top-level children must
    // match exactly, so a "registry" element is reported as an unknown node.
    return std::string(element.name()) == name;
}

// Whether `text` begins with `prefix`.
bool startsWith(const std::string& text, const std::string& prefix)
{
    // A prefix longer than the text compares unequal, so the result is false rather than an
    // out-of-range read.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A comment that the writer puts between the markers "<!-- " and " -->".
void appendComment(pugi::xml_node parent, const std::string& text)
{
    // The padding spaces separate the text from the comment markers when the document is written.
    parent.append_child(pugi::node_comment).set_value((" " + text + " ").c_str());
}

// Moves the entries of `work` whose key begins with `name` into `target`, their keys
// shortened by the name and its full stop.
void moveEntries(pugi::xml_node work, const std::string& name, pugi::xml_node target, bool withComments)
{
    for (pugi::xml_node entry = work.first_child(); entry;) {
        // The sibling is taken before the move, because append_move detaches the entry from work,
        // and after that its next sibling would be looked up in target.
        const pugi::xml_node next = entry.next_sibling();
        const std::string key = entry.attribute("key").value();
        if (startsWith(key, name)) {
            pugi::xml_node moved = target.append_move(entry);
            // With name "Permutation" and key "Permutation.size", substr(12) gives "size";
            // std::min turns a key equal to the name into an empty key rather than an out-of-range
            // position.
            moved.attribute("key").set_value(key.substr(std::min(key.size(), name.size() + 1)).c_str());
            // The description leaves the entry and becomes a comment placed right after it in
            // target; an empty description leaves no comment.
            if (withComments) {
                const std::string description = moved.attribute("desc").value();
                moved.remove_attribute("desc");
                if (!description.empty())
                    appendComment(target, description);
            }
        }
        entry = next;
    }
}

}  // namespace

bool State::initialize(int argumentCount, char** arguments)
{
    // sharedSelf calls shared_from_this, so the State must already be owned by a std::shared_ptr
    // when initialize runs, otherwise this throws outside the try block.
    const StateP self = sharedSelf();
    // Clearing the active genotypes and the dispatchers' operators keeps a second initialize from
    // adding a new file's genotypes on top of the previous ones.
    activeGenotypes.clear();
    crossoverDispatch->clearOperators();
    mutationDispatch->clearOperators();
    initialized = false;
    commandLine.assign(arguments, arguments + argumentCount);

    std::cout << "-- EVO, version " << Version << " --" << std::endl;
    try {
        // The evaluator has to be set through setEvaluator before initialize; without it, nothing
        // else is attempted.
        if (!evaluateOp)
            throw InitError("Error: no EvaluateOp defined!");
        std::string path;
        if (argumentCount > 1) {
            // A true answer means a command-line option was handled; exitAfterCommandLine is then
            // set, so run returns false without an error message.
            if (handleCommandLine())
                return false;
            path = commandLine[1];
        }

        // Declaring comes before reading, because readEntries warns about and skips any key that
        // is not yet declared.
        declareParameters();
        if (!path.empty()) {
            readParameterFile(path);
        } else {
            std::cout << "Warning: no configuration file given." << std::endl
                      << "Example usage: <EVO_executable> <parameter_file>" << std::endl;
        }
        if (!activeAlgorithm)
            activeAlgorithm = registeredAlgorithm("SteadyStateTournament");
        if (activeGenotypes.empty())
            throw InitError("Error: no Genotype defined!");
        // Read after the file, so each isOverridden test reflects what the file set.
        readOwnParameters();
    } catch (const InitError& failure) {
        // Errors that printed their own details throw an empty InitError, and then only a blank
        // line follows here.
        std::cerr << failure.what() << std::endl;
        return false;
    } catch (...) {
        std::cerr << "Unknown error in initialization!" << std::endl;
        return false;
    }

    initialized = true;
    // NOTE: a batch initialises the components before each of its runs.
    if (batchMode)
        return true;
    if (!initializeComponents())
        return false;
    // loadMilestones is true when the file overrode "milestone.generation_", which saveMilestone
    // writes, that is, when the file given is a milestone.
    if (loadMilestones) {
        try {
            loadMilestone();
        } catch (const InitError& failure) {
            std::cerr << failure.what() << std::endl;
            // A refused milestone leaves the state uninitialised, so run then reports the failure.
            initialized = false;
            return false;
        }
    }
    logText(4, "Initialization complete.");
    return true;
}

// Answers whether the command line asked for something other than a run.
bool State::handleCommandLine()
{
    // Set first and reset only when no option matched, so every branch that returns true leaves
    // run refusing to start.
    exitAfterCommandLine = true;
    const std::string& first = commandLine[1];
    const std::size_t count = commandLine.size();
    if (first == "-gui") {
        if (count > 3 && commandLine[2] == "-pardump")
            dumpParameters(commandLine[3], false);
        return true;
    }
    if (first == "-pardump") {
        if (count > 2) {
            std::cout << "Exporting complete parameter list to '" << commandLine[2] << "'...\n";
            dumpParameters(commandLine[2], true);
        } else {
            std::cerr << "No output file given for parameter dump! (usage: <executable> -pardump <filename>)"
                      << std::endl;
        }
        return true;
    }
    // Any argument beginning with "-h" or "--h", such as "-help" or "--h", prints the help.
    if (startsWith(first, "-h") || startsWith(first, "--h")) {
        std::cout << "Current command line arguments:\n"
                  << "\t<parameter_file>   run EVO with given parameter file\n"
                  << "\t-pardump <file>    dump all parameters in a given file\n"
                  << "\t-h, -help          display this help\n";
        return true;
    }
    exitAfterCommandLine = false;
    return false;
}

// declare ignores keys already present, so calling this a second time keeps the values read so
// far.
void State::declareParameters()
{
    const StateP self = sharedSelf();
    parameters->declare("milestone.interval", std::uint32_t{0}, ParamKind::UnsignedInt,
                        "milestone saving interval in generations; 0: save only at the end (default: 0)");
    parameters->declare("milestone.filename", std::string("milestone.txt"), ParamKind::Text,
                        "milestone file (if stated) stores all the population (default: none)");
    // Both 0 and 1 give a single run, since batch mode requires more than one repeat.
    parameters->declare("batch.repeats", std::uint32_t{0}, ParamKind::UnsignedInt,
                        "number of independent runs to perform (default: 1)");
    parameters->declare("batch.singlemilestone", std::uint32_t{0}, ParamKind::UnsignedInt,
                        "use only one milestone file for all the batch runs (1) or one for each run (0) (default: 0)");
    parameters->declare("batch.statsfile", std::string(), ParamKind::Text,
                        "output batch end of run stats in a single file (default: none)");
    // These four keys have empty descriptions; saveMilestone writes them and readOwnParameters
    // reads them back when a milestone is resumed.
    parameters->declare("milestone.generation_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    parameters->declare("milestone.elapsedtime_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    parameters->declare("batch.remaining_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    parameters->declare("batch.logfile_", std::string(), ParamKind::Text, "");
    logText(4, "Registering parameters: algorithms, operators");
    // Every registered algorithm declares its parameters, not only the active one, because the
    // choice is only made later while the file is read.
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
    if (evaluateOp)
        evaluateOp->declareParameters(self);
}

// The milestone and batch settings.
void State::readOwnParameters()
{
    logText(4, "Rading parameters from the Registry");
    // Milestones are saved only when the file set a file name, even though the default is
    // "milestone.txt".
    saveMilestones = parameters->isOverridden("milestone.filename");
    milestoneInterval = parameters->read<std::uint32_t>("milestone.interval");
    milestoneFile = parameters->read<std::string>("milestone.filename");
    loadMilestones = parameters->isOverridden("milestone.generation_");
    milestoneGeneration = parameters->read<std::uint32_t>("milestone.generation_");
    milestoneElapsedSeconds = parameters->read<std::uint32_t>("milestone.elapsedtime_");
    repeats = parameters->read<std::uint32_t>("batch.repeats");
    remaining = parameters->read<std::uint32_t>("batch.remaining_");
    batchStatisticsFile = parameters->read<std::string>("batch.statsfile");
    batchLogFile = parameters->read<std::string>("batch.logfile_");
    // Only the lowest bit counts: 3 acts as 1 and 2 as 0.
    singleMilestone = parameters->read<std::uint32_t>("batch.singlemilestone") % 2 == 1;
    // Both conditions are needed, because an unmodified "batch.repeats" reads 0.
    batchMode = parameters->isOverridden("batch.repeats") && repeats > 1;
}

bool State::readParameterFile(const std::string& path)
{
    // Any reason inputFileRefusal returns is put into the error message.
    if (const std::optional<std::string> refusal = inputFileRefusal(path))
        throw InitError("Error opening file " + path + " (" + *refusal + ")");
    std::ifstream file(path);
    if (!file)
        throw InitError("Error opening file " + path);
    std::cout << "Parsing configuration file: " << path << std::endl;
    // NOTE: every line is preceded by a line feed, so the parser's line numbers are one
    // higher than the file's.
    std::string text;
    // getline drops each line's ending; the leading '\n' puts it back, shifted to before the line.
    for (std::string line; std::getline(file, line);) {
        text += '\n';
        text += line;
    }

    // The document is kept as a member, because saveMilestone copies its Algorithm and Genotype
    // elements and loadMilestone reads its Population element after parsing.
    parameterDocument.reset();
    // parseXml returns an empty string on success, otherwise the problem to report.
    const std::string problem = parseXml(parameterDocument, text);
    if (!problem.empty()) {
        std::cerr << "Configuration file: " << problem << std::endl;
        // The message has already gone to standard error, so the InitError carries none.
        throw InitError("");
    }
    const pugi::xml_node root = parameterDocument.document_element();
    if (!equalsIgnoringCase(root.name(), "EVO")) {
        std::cerr << "Configuration file: the top element is not EVO" << textPosition(text, root.offset_debug())
                  << std::endl;
        throw InitError("");
    }

    const StateP self = sharedSelf();
    // Children are taken in document order, so a Registry element placed before a Genotype element
    // cannot set that genotype's keys: they are only declared when its element is reached, and
    // until then readEntries warns about them and skips them.
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        bool read = true;
        if (named(child, "Registry")) {
            read = parameters->readEntries(child, "", 0);
        } else if (named(child, "Algorithm")) {
            const ChildElements choices(child);
            // A second child, when there is one, draws a warning; only the first one is used.
            if (choices[1])
                std::cout << "Warning: multiple Algorithm nodes found! (using the first one)" << std::endl;
            const pugi::xml_node chosen = choices[0];
            const AlgorithmP algorithm = registeredAlgorithm(chosen.name());
            if (!algorithm)
                throw InitError(std::string("Error: unknown Algorithm : ") + chosen.name());
            // A later Algorithm element replaces the choice made by an earlier one.
            setAlgorithm(algorithm);
            read = parameters->readEntries(chosen, algorithm->name(), 0);
        } else if (named(child, "Genotype")) {
            // Each element child activates one genotype at the next index, so two children of the
            // same kind get indices 0 and 1, and the keys of the second begin with "1".
            for (pugi::xml_node kindElement : child.children()) {
                if (kindElement.type() != pugi::node_element)
                    continue;
                const GenotypeP kind = registeredGenotype(kindElement.name());
                if (!kind)
                    throw InitError(std::string("Error: unknown Genotype : ") + kindElement.name());
                const auto index = static_cast<std::uint32_t>(activeGenotypes.size());
                // The registered kind declares its keys at this index first; activateGenotype then
                // declares the same keys on its clone, and declare ignores them as duplicates.
                kind->setIndex(index);
                kind->declareParameters(self);
                activateGenotype(kind);
                // The entries are read once the clone's crossover and mutation operators have
                // declared their keys too, and then the entry keys are prefixed with the kind's
                // name and indexed.
                read = parameters->readEntries(kindElement, kind->name(), index);
                if (!read)
                    break;
            }
        } else if (!named(child, "Population")) {
            std::cerr << "Unknown node: " << child.name() << std::endl;
        }
        if (!read)
            throw InitError("");
    }
    return true;
}

bool State::dumpParameters(const std::string& path, bool withComments)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EVO");
    // Without comments, the dump is the same XML that readParameterFile accepts, with an attribute
    // added.
    root.append_attribute("version") = Version;
    appendComment(root, "EVO parameter dump - list of all parameters");

    // Every registered genotype kind and its operators declare at index 0, not only active ones,
    // so the dump lists each kind's keys without an index prefix.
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

    // NOTE: the work element stands last from the start, because without comments it is
    // itself the dump's "Registry" element.
    pugi::xml_node work = root.append_child("Registry");
    parameters->dumpAll(work);
    // Inserting before work keeps the Algorithm and Genotype elements ahead of the Registry
    // element that work becomes or is copied to.
    pugi::xml_node algorithmElement = root.insert_child_before("Algorithm", work);
    for (const auto& [name, algorithm] : algorithms)
        moveEntries(work, name, algorithmElement.append_child(name.c_str()), withComments);
    pugi::xml_node genotypeElement = root.insert_child_before("Genotype", work);
    for (const auto& [name, kind] : genotypeKinds)
        moveEntries(work, name, genotypeElement.append_child(name.c_str()), withComments);

    // With comments, the remaining entries are copied into a new Registry element with their
    // descriptions as comments, and work is dropped; without comments, work itself stays as the
    // Registry element and its entries keep their "desc" attributes.
    if (withComments) {
        pugi::xml_node registryElement = root.insert_child_before("Registry", work);
        for (pugi::xml_node entry : work.children()) {
            const std::string description = entry.attribute("desc").value();
            pugi::xml_node copy = registryElement.append_copy(entry);
            copy.remove_attribute("desc");
            if (!description.empty())
                appendComment(registryElement, description);
        }
        root.remove_child(work);
    }
    return saveXml(document, path);
}

// Initialises every component for a run; on failure reports it and leaves the state
// uninitialised.
bool State::initializeComponents()
{
    const StateP self = sharedSelf();
    try {
        // Reset for every run, so each run of a batch starts at generation 0 and is not stopped by
        // the previous run's request.
        evolutionContext->terminate = false;
        evolutionContext->generation = 0;
        // The logger comes first so the messages below follow the log settings, then the random
        // source is seeded for this run before anything draws from it.
        engineLogger->initialize(self);
        randomSource->initialize(self);

        logText(4, "Initializing active genotypes...");
        bool genotypesReady = true;
        for (const GenotypeP& genotype : activeGenotypes)
            genotypesReady = genotype->clone()->initialize(self) && genotypesReady;
        if (!genotypesReady)
            throw InitError("Error: Genotype initialization failed!");

        logText(4, "Initializing population and algorithm...");
        // The algorithm gets the evaluator, the dispatchers and the state before its own
        // initialize, which may use them.
        activeAlgorithm->evaluator = evaluateOp;
        activeAlgorithm->crossover = crossoverDispatch;
        activeAlgorithm->mutation = mutationDispatch;
        activeAlgorithm->state = self;
        activeAlgorithm->initialize(self);
        // The population is built after the algorithm has read its parameters.
        enginePopulation->build(self);

        logText(4, "Initializing genetic operators...");
        mutationDispatch->initialize(self);
        crossoverDispatch->initialize(self);
        migration->initialize(self);

        logText(4, "Initializing termination operators...");
        activeTerminationOperators.clear();
        for (const OperatorP& op : terminationOperators) {
            // Only the termination operators whose initialize returns true are consulted during
            // the run.
            if (op->initialize(self))
                activeTerminationOperators.push_back(op);
        }
        if (activeTerminationOperators.empty())
            activeTerminationOperators.push_back(terminationOperators.front());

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
        // Built last, once genotypes and operators are ready, because it is built from the state.
        buildTestIndividual();
    } catch (const InitError& failure) {
        std::cerr << failure.what() << std::endl;
        initialized = false;
        return false;
    } catch (...) {
        std::cerr << "Unknown error in initialization!" << std::endl;
        initialized = false;
        return false;
    }
    return true;
}

bool State::run()
{
    // Quietly false after a handled command-line option; initialize already said what it did.
    if (exitAfterCommandLine)
        return false;
    if (!initialized) {
        std::cerr << "Error: Initialization failed!" << std::endl;
        return false;
    }
    // runBatch clears batchMode and calls State::run for each run, so this branch is taken once.
    if (batchMode) {
        logText(5, "Batch mode detected: running batch");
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
    startTime -= milestoneElapsedSeconds;

    logText(2, "Evaluating initial population...");
    // The initial evaluation counts as generation 0; the loop increments before each generation,
    // so the first one is 1.
    activeAlgorithm->evaluatePopulation(self);
    measureTime();
    enginePopulation->refreshStatistics();
    applyGenerationOperators();

    // Only the terminate flag ends the loop, set by a termination operator or by
    // requestTermination, and it is checked at the top, so a generation always runs to its end.
    while (!evolutionContext->terminate) {
        ++evolutionContext->generation;
        logText(5, "Calling the active algorithm");
        activeAlgorithm->runGeneration(self);
        measureTime();
        enginePopulation->refreshStatistics();
        applyGenerationOperators();
        engineLogger->flush(evolutionContext->terminate);
        // With an interval of 10, milestones are written after generations 10, 20 and so on; an
        // interval of 0 writes only the final milestone.
        if (saveMilestones && milestoneInterval > 0 && evolutionContext->generation % milestoneInterval == 0)
            saveMilestone();
        migration->apply(self);
    }

    if (engineLogger->accepts(1)) {
        pugi::xml_document document;
        const pugi::xml_node element = document.append_child(pugi::node_element);
        hallOfFame()->toXml(element);
        logText(1, "\nBest of run: \n" + xmlText(element));
    }
    engineLogger->flush(true);
    // The final milestone is written whenever a file name was set, whatever the interval.
    if (saveMilestones)
        saveMilestone();
    engineLogger->closeFile();
    return true;
}

void State::saveMilestone()
{
    // These modifications mark the bookkeeping keys overridden, so dumpModified writes them, and
    // reading the milestone back sets loadMilestones.
    parameters->modify("milestone.generation_", evolutionContext->generation);
    parameters->modify("milestone.elapsedtime_", secondsElapsed);
    parameters->modify("batch.remaining_", remaining);
    if (parameters->isOverridden("log.filename"))
        parameters->modify("batch.logfile_", batchLogFile);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EVO");
    char savedAt[64] = {};
    // currentTime is the time measureTime last took, not the time of saving.
    root.append_attribute("milestone") = ctime_r(&currentTime, savedAt);
    const pugi::xml_node source = parameterDocument.document_element();
    // The parameter file's Algorithm and Genotype elements are copied so the milestone reproduces
    // its choices; the Registry is written afresh from the modified parameters.
    if (const pugi::xml_node algorithm = source.child("Algorithm"))
        root.append_copy(algorithm);
    if (const pugi::xml_node genotype = source.child("Genotype"))
        root.append_copy(genotype);
    pugi::xml_node registryElement = root.append_child("Registry");
    parameters->dumpModified(registryElement);
    // An entry without text cannot be read back, so an empty value is left out.
    for (pugi::xml_node entry = registryElement.first_child(); entry;) {
        const pugi::xml_node next = entry.next_sibling();
        if (std::string(entry.text().get()).empty())
            registryElement.remove_child(entry);
        entry = next;
    }
    enginePopulation->toXml(root.append_child(pugi::node_element));
    saveXml(document, milestoneFile);
}

void State::loadMilestone()
{
    logText(4, "Loading population and evolutionary context from milestone...");
    // The milestone was read as the parameter file, so its population is in the document already
    // parsed.
    enginePopulation->fromXml(parameterDocument.document_element().child("Population"));
    // The operators and the evaluator would run out of bounds on a genotype a damaged
    // milestone gave, so the milestone is refused instead.
    const auto consistent = [](const IndividualP& individual) {
        // An empty slot passes; any other individual needs every one of its genotypes to report
        // itself consistent.
        return !individual || std::all_of(individual->genotypes.begin(), individual->genotypes.end(),
                                           [](const GenotypeP& genotype) { return genotype->isConsistent(); });
    };
    // Collected from the population's hall of fame, then the individuals of each deme and each
    // deme's hall of fame.
    std::vector<IndividualP> read = enginePopulation->hallOfFame()->best();
    for (const DemeP& deme : enginePopulation->demes()) {
        read.insert(read.end(), deme->begin(), deme->end());
        const std::vector<IndividualP> fame = deme->hallOfFame()->best();
        read.insert(read.end(), fame.begin(), fame.end());
    }
    if (!std::all_of(read.begin(), read.end(), consistent))
        throw InitError("Error: the milestone holds an individual whose genotype its operators cannot use!");
    // The generation is set only after the check passes; on refusal, initialize clears the
    // initialized flag.
    evolutionContext->generation = milestoneGeneration;
}

bool State::runBatch()
{
    // Cleared so the State::run calls below run single runs instead of entering the batch again.
    batchMode = false;
    const bool logsToFile = parameters->isOverridden("log.filename");
    // A resumed batch keeps the count of runs left that it read from "batch.remaining_".
    if (!loadMilestones)
        remaining = repeats;
    // A resumed batch keeps its run counter, log name and statistics file; its next run
    // starts afresh, so no elapsed time carries over.
    milestoneElapsedSeconds = 0;
    std::string logName = parameters->read<std::string>("log.filename");
    // A resumed batch takes the log name the milestone stored, so its runs keep the first run's
    // numbering.
    if (loadMilestones)
        logName = batchLogFile;
    else
        batchLogFile = logName;
    const std::string milestoneName = parameters->read<std::string>("milestone.filename");

    writesBatchStatistics = false;
    if (parameters->isOverridden("batch.statsfile")) {
        // A fresh batch empties the statistics file and writes the header; a resumed batch appends
        // to it without a header.
        std::ofstream statistics(batchStatisticsFile, loadMilestones ? std::ios::app : std::ios::trunc);
        if (!statistics) {
            if (engineLogger->accepts(1))
                engineLogger->log(1, "Error: can't open batch statsfile (" + batchStatisticsFile + ")!");
            // If the statistics file cannot be opened, no run is made, yet true is returned.
            return true;
        }
        if (!loadMilestones)
            statistics << "runId\tfit_min\tfit_max\tfit_avg\tfit_std\t#evals\ttime\tgen\n";
        writesBatchStatistics = true;
    }

    // With 5 repeats and 2 remaining, the runs are 4 and 5.
    for (std::uint32_t run = repeats - remaining + 1; run <= repeats; ++run) {
        if (logsToFile)
            parameters->modify("log.filename", batchFileName(logName, run, repeats));
        if (!singleMilestone)
            milestoneFile = batchFileName(milestoneName, run, repeats);
        // Decremented before the run, so a milestone written during run 4 of 5 stores 1, and a
        // resumed batch goes on with run 5.
        --remaining;
        // Set again before each run because initializeComponents clears it on failure; a failed
        // run ends the batch with it false, which leaves out the end message.
        initialized = true;
        if (!initializeComponents())
            break;
        if (engineLogger->accepts(1))
            engineLogger->log(1, "Running in batch mode: run " + std::to_string(run) + "/" + std::to_string(repeats));
        // Qualified to call this class's run directly; batchMode is already false, so it makes one
        // run.
        State::run();
        if (writesBatchStatistics)
            writeBatchStatistics(run);
    }
    if (initialized)
        std::cout << "Batch mode end (" << repeats << " runs concluded)." << std::endl;
    return true;
}

// Appends run `run`'s line to the batch statistics file.
void State::writeBatchStatistics(std::uint32_t run) const
{
    // The snapshot positions follow the header's columns: 7 minimum, 8 maximum, 2 average, 3
    // standard deviation, 6 evaluations and 5 time.
    const StatCalc::Snapshot record = enginePopulation->statistics()->snapshot();
    std::ofstream statistics(batchStatisticsFile, std::ios::app);
    statistics << run << '\t' << formatReal(record[7]) << '\t' << formatReal(record[8]) << '\t'
               << formatReal(record[2]) << '\t' << formatReal(record[3]) << '\t'
               << static_cast<std::uint32_t>(record[6]) << '\t' << static_cast<std::uint32_t>(record[5]) << '\t'
               << evolutionContext->generation << '\n';
}

// The user operators, then every termination operator, even after one asked to stop.
void State::applyGenerationOperators()
{
    const StateP self = sharedSelf();
    logText(4, "Calling user defined operators...");
    for (const OperatorP& op : activeUserOperators)
        op->apply(self);
    logText(4, "Checking termination conditions...");
    // Every active termination operator is applied even after one has set terminate, so each of
    // them gets to see the final generation.
    for (const OperatorP& op : activeTerminationOperators)
        op->apply(self);
}

// Takes the time since the start and logs it with the generation.
void State::measureTime()
{
    currentTime = std::time(nullptr);
    // startTime already holds a resumed run's earlier seconds, so the difference counts them in.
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
    // Reached through the population, so it is the population's hall of fame rather than one kept
    // by the state.
    return enginePopulation->hallOfFame();
}

void State::setRandomizer(RandomizerP randomizer)
{
    // Must be called before initialize, which has the current source declare and seed itself.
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

std::uint32_t State::generation() const
{
    return evolutionContext->generation;
}

std::uint32_t State::elapsedSeconds() const
{
    return secondsElapsed;
}

void State::recordElapsedSeconds(std::uint32_t seconds)
{
    // The next measureTime overwrites the value recorded here.
    secondsElapsed = seconds;
}

void State::setEvaluator(EvaluateOpP evaluator)
{
    evaluateOp = std::move(evaluator);
}

bool State::addUserOperator(OperatorP userOperator)
{
    // Only operators added before initialize have their parameters declared and are initialised
    // for the run.
    userOperators.push_back(std::move(userOperator));
    return true;
}

bool State::addAlgorithm(AlgorithmP algorithm)
{
    // A name already registered is replaced, the same as in the constructor.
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
    // Kept by name, so a genotype element in the parameter file refers to a kind by this name.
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
    // The active genotype is a clone, so the registered kind stays a template that can be
    // activated again at another index.
    const GenotypeP active = genotype->clone();
    const auto index = static_cast<std::uint32_t>(activeGenotypes.size());
    activeGenotypes.push_back(active);
    active->setIndex(index);
    // The registered kind gets the index as well, so its next use by readParameterFile's indexed
    // declarations matches the clone's keys.
    genotype->setIndex(index);
    active->declareParameters(self);

    std::vector<CrossoverOpP> crossovers = active->crossoverOperators();
    for (const CrossoverOpP& op : crossovers) {
        // Each operator is tied to the clone before it declares its parameters, and is then handed
        // to its dispatcher.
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
    // The run loop checks the flag only before a generation, so the current generation still
    // finishes.
    evolutionContext->terminate = true;
}

FitnessP State::fitnessPrototype()
{
    if (!prototype && evaluateOp) {
        // The context is pointed at the sample individual before the evaluator runs on it.
        evolutionContext->evaluated = sampleIndividual;
        try {
            prototype = evaluateOp->evaluate(sampleIndividual);
        } catch (...) {
            std::cerr << "Error in evaluation operator!" << std::endl;
        }
    }
    return prototype;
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
    // shared_from_this throws std::bad_weak_ptr unless a std::shared_ptr owns this State, so every
    // method that calls this needs the State to be created through one.
    return shared_from_this();
}

}  // namespace evo
