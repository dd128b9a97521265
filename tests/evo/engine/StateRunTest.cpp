/*
 * Tests of a single engine State driven through its command line: most tests write a parameter
 * file into a folder of their own, initialise a fresh State that has a fixed-points evaluator,
 * sometimes run it, and check what reached standard output and error. The fixture's start turns
 * the given words into an argument vector, captures both streams around initialize and run, and
 * hands back an Outcome. Tests then look into the State that start left behind, through its
 * registry, algorithm, genotypes and logger notices. The cases cover the help and dump switches,
 * XML and number refusals, element order, the order of log phases, seeded repeatability and
 * running the engine's own parameter dump.
 */
#include "evo/engine/State.h"

#include "evo/algorithms/Algorithm.h"
#include "evo/core/RawRandom.h"
#include "evo/population/HallOfFame.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace evo {
namespace {

namespace fs = std::filesystem;

// What an initialisation and a run printed.
struct Outcome {
    // initialized is what initialize answered; ran is false whenever no run was asked for, because
    // start then never calls run.
    bool initialized;
    bool ran;
    // Everything written to std::cout and std::cerr during both calls, in the order written.
    std::string out;
    std::string err;
};

class StateRun : public testing::Test {
protected:
    // The folder name joins the process id and the test's name, so tests of one process, and
    // processes run side by side, never share a folder.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("parquo-state-" + std::to_string(::getpid()) + "-"
                                              + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    // Removes the folder with everything the test put there, dumps, logs and milestones included.
    void TearDown() override { fs::remove_all(folder); }

    // Writes a parameter file and answers its path.
    std::string parameterFile(const std::string& text, const std::string& name = "parameters.txt")
    {
        const fs::path path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // Initialises a fresh state with the command line `words` (after the program name) and,
    // when `run` is set, runs it.
    Outcome start(const std::vector<std::string>& words, bool run = false)
    {
        // A new State on each call, so `state` always holds the last one started, and the tests
        // inspect it after start returns.
        state = std::make_shared<State>();
        // The evaluator must be set before initialize; RefusesToStartWithoutAnEvaluator shows
        // initialize fails without one.
        state->setEvaluator(std::make_shared<test::FixedPointsEvaluator>());
        // storage owns the words and is never resized after the loop below, so the char pointers
        // taken from it stay valid through initialize; "test" stands as the program name.
        std::vector<std::string> storage{"test"};
        storage.insert(storage.end(), words.begin(), words.end());
        std::vector<char*> arguments;
        for (std::string& word : storage)
            arguments.push_back(word.data());
        // Capture lasts only while these objects live, so only output of initialize and run is
        // kept.
        test::CapturedStream out(std::cout);
        test::CapturedStream err(std::cerr);
        const bool initialized = state->initialize(static_cast<int>(arguments.size()), arguments.data());
        // run is called whenever it was asked for, even after a failed initialize; the refusal
        // tests rely on it answering false then.
        const bool ran = run && state->run();
        return {initialized, ran, out.text(), err.text()};
    }

    fs::path folder;
    StateP state;
};

// The banner printed first on standard output by every initialize, even for help or for a missing
// evaluator.
const std::string Version = "-- EVO, version 1.4.1 --\n";

// A file whose Genotype is a Permutation of 6 and whose Registry, coming after the Genotype, holds
// `registry`; `extra` is placed after the Registry, still inside EVO, for further root children
// such as Algorithm.
std::string permutationFile(const std::string& registry, const std::string& extra = "")
{
    return "<EVO>\n<Genotype><Permutation><Entry key=\"size\">6</Entry></Permutation></Genotype>\n<Registry>"
           + registry + "</Registry>" + extra + "</EVO>\n";
}

TEST_F(StateRun, AnswersTheCommandLineWithoutRunning)
{
    const Outcome none = start({});
    // No file given: besides the warning and example on standard output, initialise still goes on
    // and fails on the missing Genotype.
    EXPECT_FALSE(none.initialized);
    EXPECT_EQ(none.out, Version + "Warning: no configuration file given.\n"
                                  "Example usage: <EVO_executable> <parameter_file>\n");
    EXPECT_EQ(none.err, "Error: no Genotype defined!\n");

    // Each of these four spellings, "-hx" included, prints the same help.
    for (const char* help : {"-h", "-help", "-hx", "--help"}) {
        const Outcome outcome = start({help});
        EXPECT_FALSE(outcome.initialized);
        EXPECT_EQ(outcome.out, Version + "Current command line arguments:\n"
                                         "\t<parameter_file>   run EVO with given parameter file\n"
                                         "\t-pardump <file>    dump all parameters in a given file\n"
                                         "\t-h, -help          display this help\n");
        // After a handled command line, run answers false without printing anything.
        test::CapturedStream err(std::cerr);
        EXPECT_FALSE(state->run());
        EXPECT_EQ(err.text(), "") << "a handled command line runs nothing, silently";
    }

    // -gui prints only the banner and fails initialise silently.
    const Outcome gui = start({"-gui"});
    EXPECT_FALSE(gui.initialized);
    EXPECT_EQ(gui.out, Version);
    EXPECT_EQ(gui.err, "");

    // -pardump needs a following file name; without one it complains on standard error.
    const Outcome noDumpFile = start({"-pardump"});
    EXPECT_EQ(noDumpFile.err, "No output file given for parameter dump! (usage: <executable> -pardump <filename>)\n");

    const std::string dump = (folder / "dump.txt").string();
    // A dump writes the file and stops there, so initialise answers false.
    const Outcome dumped = start({"-pardump", dump});
    EXPECT_FALSE(dumped.initialized);
    EXPECT_EQ(dumped.out, Version + "Exporting complete parameter list to '" + dump + "'...\n");
    EXPECT_TRUE(fs::exists(dump));
}

TEST_F(StateRun, RefusesToStartWithoutAnEvaluator)
{
    // No evaluator is set on this state.
    state = std::make_shared<State>();
    std::string program = "test";
    // With "-h" given, the missing evaluator is reported and no help text is printed, only the
    // banner.
    std::string help = "-h";
    char* arguments[] = {program.data(), help.data()};
    test::CapturedStream out(std::cout);
    test::CapturedStream err(std::cerr);
    EXPECT_FALSE(state->initialize(2, arguments));
    EXPECT_EQ(out.text(), Version);
    EXPECT_EQ(err.text(), "Error: no EvaluateOp defined!\n");
    EXPECT_FALSE(state->run());
    // A run after the failed initialise adds its own error below the first one.
    EXPECT_EQ(err.text(), "Error: no EvaluateOp defined!\nError: Initialization failed!\n");
}

TEST_F(StateRun, ReportsXmlErrorsOneLineBelowTheFilesLine)
{
    // The Entry's start tag lacks the '=' before its value, so the file is not well formed.
    const std::string path = parameterFile("<EVO>\n<Registry>\n<Entry key=\"a\" 1</Entry>\n</Registry>\n</EVO>\n");
    const Outcome outcome = start({path});
    EXPECT_FALSE(outcome.initialized);
    EXPECT_EQ(outcome.out, Version + "Parsing configuration file: " + path + "\n");
    // The broken end tag stands on the file's line 3.
    EXPECT_NE(outcome.err.find("Configuration file: "), std::string::npos);
    EXPECT_NE(outcome.err.find(" (line 4, col "), std::string::npos) << outcome.err;
    // The message line is followed by an empty line, so standard error ends with two newlines.
    EXPECT_EQ(outcome.err.substr(outcome.err.size() - 2), "\n\n") << "the empty failure text follows";

    const Outcome wrongRoot = start({parameterFile("<Config><Registry/></Config>")});
    EXPECT_FALSE(wrongRoot.initialized);
    EXPECT_EQ(wrongRoot.err, "Configuration file: the top element is not EVO (line 2, col 2)\n\n");
}

TEST_F(StateRun, ReadsTheParameterFilesElementsInDocumentOrder)
{
    // Each case gives a file text, the exact standard error expected and whether initialise
    // succeeds; an empty text stands for a file that does not exist.
    const struct {
        const char* name;
        std::string file;
        std::string err;
        bool initialized;
    } cases[] = {
        {"a Registry before the Genotype cannot set its keys",
         "<EVO><Registry><Entry key=\"Permutation.size\">3</Entry></Registry>"
         "<Genotype><Permutation/></Genotype></EVO>",
         "Warning: key Permutation.size not registered.\n", true},
        {"a Registry after the Genotype can", permutationFile("<Entry key=\"Permutation.size\">3</Entry>"), "", true},
        {"an unknown root child is reported and skipped", permutationFile("", "<Milestone/><registry/><Population/>"),
         "Unknown node: Milestone\nUnknown node: registry\n", true},
        {"an unknown algorithm", "<EVO><Algorithm><Quick/></Algorithm></EVO>", "Error: unknown Algorithm : Quick\n",
         false},
        {"an Algorithm element without a child", "<EVO><Algorithm/></EVO>", "Error: unknown Algorithm : \n", false},
        {"an unknown genotype", "<EVO><Genotype><BitString/></Genotype></EVO>", "Error: unknown Genotype : BitString\n",
         false},
        {"an entry of blanks", permutationFile("<ENTRY KEY=\"population.size\">   </ENTRY>"),
         "Error: no text in Entry node! (key: population.size)\n\n", false},
        {"a missing file", "", "", false},
    };
    // The "unknown root child" case shows root children match their names with case ('registry' is
    // reported) while Population passes without a word; the "entry of blanks" case shows an
    // upper-case ENTRY KEY is still read as an entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing file is a path inside the folder that is never written.
        const std::string path = c.file.empty() ? (folder / "missing.txt").string() : parameterFile(c.file);
        const Outcome outcome = start({path});
        EXPECT_EQ(outcome.initialized, c.initialized);
        EXPECT_EQ(outcome.err, c.file.empty() ? "Error opening file " + path + "\n" : c.err);
    }
    // After the loop, a Registry after the Genotype sets Permutation.size to 3, over the 6 given
    // in the Genotype element.
    start({parameterFile(permutationFile("<Entry key=\"Permutation.size\">3</Entry>"))});
    EXPECT_EQ(state->registry()->read<std::uint32_t>("Permutation.size"), 3u);
}

TEST_F(StateRun, ActivatesEveryGenotypeElementAndTheFirstAlgorithm)
{
    // Two Algorithm children and two Permutation elements: every genotype is activated, only the
    // first algorithm is used.
    const Outcome outcome = start({parameterFile(
        "<EVO><Algorithm><SteadyStateTournament><Entry key=\"tsize\">4</Entry></SteadyStateTournament>"
        "<Elimination/></Algorithm><Genotype><Permutation><Entry key=\"size\">5</Entry></Permutation>"
        "<Permutation><Entry key=\"size\">7</Entry></Permutation></Genotype></EVO>")});
    EXPECT_TRUE(outcome.initialized);
    // The warning about several algorithms goes to standard output.
    EXPECT_NE(outcome.out.find("Warning: multiple Algorithm nodes found! (using the first one)\n"), std::string::npos);
    EXPECT_EQ(state->algorithm()->name(), "SteadyStateTournament");
    EXPECT_EQ(state->registry()->read<std::uint32_t>("SteadyStateTournament.tsize"), 4u);
    ASSERT_EQ(state->genotypes().size(), 2u);
    // The second genotype gets index 1 and its keys carry the prefix "1", as 1Permutation.size
    // shows below.
    EXPECT_EQ(state->genotypes()[1]->index(), 1u);
    EXPECT_EQ(state->registry()->read<std::uint32_t>("Permutation.size"), 5u);
    EXPECT_EQ(state->registry()->read<std::uint32_t>("1Permutation.size"), 7u);
    // The test individual's order has 5 entries, the size of the first genotype.
    EXPECT_EQ(test::orderOf(state->testIndividual()).size(), 5u);
}

TEST_F(StateRun, DumpsEveryParameterInKeyOrderWithDescriptionsAsComments)
{
    const std::string dump = (folder / "dump.txt").string();
    // The dump is written without initialising; its text is read whole for the checks below.
    start({"-pardump", dump});
    std::ifstream file(dump);
    std::stringstream text;
    text << file.rdbuf();
    const std::string written = text.str();

    // rfind with position 0 only matches at the start, so this checks the dump's opening exactly,
    // down to the first BeamSearch entry.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EVO version=\"1.4.1\">\n"
                            "\t<!-- EVO parameter dump - list of all parameters -->\n\t<Algorithm>\n"
                            "\t\t<SteadyStateTournament>\n\t\t\t<Entry key=\"tsize\">3</Entry>\n\t\t\t<!-- tournament "
                            "size (individuals selected randomly, worst one eliminated) -->\n\t\t</SteadyStateTournament>\n"
                            "\t\t<BeamSearch>\n\t\t\t<Entry key=\"exact\">1</Entry>\n",
                            0),
              0u)
        << written;
    // Position of a piece in the dump, or npos when absent.
    const auto at = [&](const std::string& piece) { return written.find(piece); };
    // The default algorithm first, the others in byte order of their names; one without
    // parameters is an empty element.
    std::size_t from = 0;
    for (const char* piece : {"<Elimination>\n\t\t\t<Entry key=\"gengap\">0.6</Entry>\n"
                              "\t\t\t<!-- generation gap (percentage of population to be eliminated) -->\n",
                              "<EvolutionStrategy>", "<GeneticAnnealing>", "<LocalSearch>", "<MemeticTournament>",
                              "<RandomSearch />", "<RouletteWheel>", "</Algorithm>"}) {
        // Each search starts where the previous piece was found, so a piece found out of order
        // fails.
        from = written.find(piece, from);
        EXPECT_NE(from, std::string::npos) << piece;
    }
    EXPECT_NE(at("<Entry key=\"crx.PMX\">0</Entry>"), std::string::npos);
    EXPECT_NE(at("<Entry key=\"size\">1</Entry>\n\t\t\t<!-- genotype size: number of indices (mandatory) -->"),
              std::string::npos);
    // In the Registry the keys follow byte order: crossover before log before population before
    // term.
    EXPECT_LT(at("<Genotype>"), at("<Registry>"));
    EXPECT_LT(at("key=\"crossover.genotypes\""), at("key=\"log.level\""));
    EXPECT_LT(at("key=\"log.level\""), at("key=\"population.size\""));
    EXPECT_LT(at("key=\"population.size\""), at("key=\"term.maxgen\""));
    // With comments on, no description is left as a desc attribute.
    EXPECT_EQ(at("desc="), std::string::npos);

    // Without comments the descriptions stay as attributes and the work element is kept.
    state = std::make_shared<State>();
    state->setEvaluator(std::make_shared<test::FixedPointsEvaluator>());
    // With false, descriptions are written as desc attributes and no comment of description
    // appears.
    ASSERT_TRUE(state->dumpParameters(dump, false));
    std::ifstream plain(dump);
    std::stringstream plainText;
    plainText << plain.rdbuf();
    EXPECT_NE(plainText.str().find("<Entry key=\"tsize\" desc=\"tournament size (individuals selected randomly, "
                                   "worst one eliminated)\">3</Entry>"),
              std::string::npos);
    EXPECT_EQ(plainText.str().find("<!-- tournament"), std::string::npos);
}

TEST_F(StateRun, EndsAfterTheInitialPopulationWhenMaxgenIsZero)
{
    // maxgen 0 with a population of 5, logged at level 5.
    const Outcome outcome = start({parameterFile(permutationFile(
                                      "<Entry key=\"term.maxgen\">0</Entry><Entry key=\"population.size\">5</Entry>"
                                      "<Entry key=\"log.level\">5</Entry>"))},
                                  true);
    EXPECT_TRUE(outcome.ran);
    EXPECT_NE(outcome.out.find("Generation: 0\n"), std::string::npos);
    EXPECT_EQ(outcome.out.find("Generation: 1\n"), std::string::npos);
    // The algorithm is never called, yet the best of run is still printed after the initial
    // population.
    EXPECT_EQ(outcome.out.find("Calling the active algorithm"), std::string::npos);
    EXPECT_NE(outcome.out.find("Termination: max generation reached (0)\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\nBest of run: \n<HallOfFame size=\"1\">"), std::string::npos);
    EXPECT_EQ(state->generation(), 0u);
}

// One short run at level 4 names every phase of initialisation and of a generation in order.
TEST_F(StateRun, LogsEveryPhaseInOrder)
{
    // One generation of a population of 4 at level 4.
    const Outcome outcome = start({parameterFile(permutationFile(
                                      "<Entry key=\"term.maxgen\">1</Entry><Entry key=\"population.size\">4</Entry>"
                                      "<Entry key=\"log.level\">4</Entry>"))},
                                  true);
    ASSERT_TRUE(outcome.ran) << outcome.err;
    std::size_t from = 0;
    for (const char* phase :
         {"Initializing active genotypes...", "Initializing population and algorithm...",
          "Initializing genetic operators...", "Initializing termination operators...",
          "Initializing user defined operators...", "Initializing evaluation operator...",
          "Generating test individual...", "Initialization complete.", "Start time: ",
          "Evaluating initial population...", "Generation: 0", "Elapsed time: ", "Calling user defined operators...",
          "Checking termination conditions...", "SteadyStateTournament: starting generation",
          "SteadyStateTournament: ending generation", "Generation: 1", "Calling user defined operators...",
          "Checking termination conditions...", "Termination: max generation reached (1)", "Best of run: "}) {
        // The search starts at the last match, so a repeated phase such as "Calling user defined
        // operators..." matches its second occurrence after "Generation: 1".
        const std::size_t at = outcome.out.find(phase, from);
        ASSERT_NE(at, std::string::npos) << phase << " missing after position " << from << " in\n" << outcome.out;
        from = at;
    }
}

TEST_F(StateRun, SameSeedRepeatsTheRun)
{
    // Seed 42 with OX crossover and inversion mutation turned on; two fresh states over the same
    // file must print the same output.
    const std::string path = parameterFile(permutationFile(
        "<Entry key=\"randomizer.seed\">42</Entry><Entry key=\"term.maxgen\">20</Entry>"
        "<Entry key=\"population.size\">10</Entry><Entry key=\"log.level\">1</Entry>"
        "<Entry key=\"Permutation.crx.OX\">1</Entry><Entry key=\"Permutation.mut.inv\">1</Entry>"));
    const Outcome first = start({path}, true);
    const Outcome second = start({path}, true);
    EXPECT_TRUE(first.ran);
    EXPECT_EQ(first.out, second.out);
}

// Bad parameter files are refused with a message, and nothing is run; absurd but
// harmless values are accepted.
TEST_F(StateRun, RefusesParameterFilesThatWouldCrashHangOrExhaustMemory)
{
    // err is a prefix that standard error must start with; an empty prefix lets any error text
    // pass, so those cases only check that nothing started or ran.
    const struct {
        const char* name;
        std::string file;
        std::string err;
    } refused[] = {
        {"an unclosed element", "<EVO><Registry>", "Configuration file: "},
        {"mismatched tags", "<EVO><Registry></Genotype></EVO>", "Configuration file: "},
        {"a broken attribute", "<EVO><Registry><Entry key=\"a>1</Entry></Registry></EVO>", "Configuration file: "},
        {"binary bytes", std::string("\x7f" "ELF\x02\x01\0\0<\xff>", 11), "Configuration file: "},
        {"no element at all", "just text", "Configuration file: "},
        {"a population of four billion",
         permutationFile("<Entry key=\"population.size\">4294967295</Entry>"),
         ""},
        {"a population of a million permutations of a million",
         "<EVO><Genotype><Permutation><Entry key=\"size\">1000000</Entry></Permutation></Genotype>"
         "<Registry><Entry key=\"population.size\">1000000</Entry></Registry></EVO>",
         ""},
        {"a permutation beyond 16777216 positions", permutationFile("<Entry key=\"Permutation.size\">4000000000</Entry>"), ""},
        {"a tournament of two", permutationFile("<Entry key=\"SteadyStateTournament.tsize\">2</Entry>"), ""},
        {"text after the root element", "<EVO>\n</EVO>\njunk\n", "Configuration file: Text outside the root element (line 4, col 1)\n"},
        {"a second root element", "<EVO/>\n<EVO/>\n", "Configuration file: A second root element (line 3, col "},
        {"text before the root element", "junk<EVO/>", "Configuration file: Text outside the root element (line 2, col 1)\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = start({parameterFile(c.file)}, true);
        EXPECT_FALSE(outcome.initialized);
        EXPECT_FALSE(outcome.ran);
        // rfind with position 0 is a check that the text starts with the prefix.
        EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
    }
    // The four-billion population is started again without a run to show its message, which goes
    // to standard output.
    const Outcome memory = start({parameterFile(permutationFile("<Entry key=\"population.size\">4294967295</Entry>"))});
    EXPECT_NE(memory.out.find("Error: the population needs more than 1024 MiB of memory ('population.size' x "
                              "'population.demes' individuals)!"),
              std::string::npos)
        << memory.out;

    const Outcome folderAsFile = start({folder.string()});
    // A folder given as the parameter file is refused as not a regular file.
    EXPECT_EQ(folderAsFile.err, "Error opening file " + folder.string() + " (not a regular file)\n");
}

TEST_F(StateRun, RunsWithAbsurdButHarmlessProbabilities)
{
    // Negative, zero, above-one and huge probabilities are each accepted; every run of 3
    // generations over 6 individuals must finish.
    for (const char* probabilities :
         {"<Entry key=\"Permutation.crx.PMX\">-1</Entry><Entry key=\"Permutation.crx.OX\">1</Entry>",
          "<Entry key=\"Permutation.crx.PMX\">0</Entry><Entry key=\"Permutation.mut.inv\">-3</Entry>",
          "<Entry key=\"mutation.indprob\">7</Entry><Entry key=\"Permutation.crx.OX\">1e300</Entry>"}) {
        SCOPED_TRACE(probabilities);
        const Outcome outcome = start({parameterFile(permutationFile(
                                          std::string(probabilities) + "<Entry key=\"term.maxgen\">3</Entry>"
                                                                       "<Entry key=\"population.size\">6</Entry>"))},
                                      true);
        EXPECT_TRUE(outcome.ran) << outcome.err;
    }
}

// A number that does not fill its entry, does not fit its kind or is not finite is refused
// naming its key, and so is a size that cannot fit the deme or the memory.
TEST_F(StateRun, RefusesNumbersThatAreNoneOrDoNotFit)
{
    const std::string tournament = "<Algorithm><SteadyStateTournament/></Algorithm>";
    // An Algorithm element of EvolutionStrategy with the given lambda, placed after the Registry
    // by permutationFile.
    const auto strategy = [](const std::string& lambda) {
        return "<Algorithm><EvolutionStrategy><Entry key=\"lambda\">" + lambda + "</Entry></EvolutionStrategy></Algorithm>";
    };
    // The common text of every refusal of a 32-bit unsigned value.
    const std::string unsignedRange = "must be a whole number from 0 to 4294967295, found ";
    const struct {
        std::string registry;
        std::string algorithm;
        std::string message;
    } cases[] = {
        {"<Entry key=\"population.size\">1e308</Entry>", "", "Error: 'population.size' " + unsignedRange + "\"1e308\""},
        {"<Entry key=\"population.size\">3.7</Entry>", "", "Error: 'population.size' " + unsignedRange + "\"3.7\""},
        {"<Entry key=\"population.size\">-4294967295</Entry>", "",
         "Error: 'population.size' " + unsignedRange + "\"-4294967295\""},
        {"<Entry key=\"population.size\">-1</Entry>", "", "Error: 'population.size' " + unsignedRange + "\"-1\""},
        {"<Entry key=\"term.stagnation\">-1</Entry>", "", "Error: 'term.stagnation' " + unsignedRange + "\"-1\""},
        {"<Entry key=\"term.maxtime\">1e3</Entry>", "", "Error: 'term.maxtime' " + unsignedRange + "\"1e3\""},
        {"<Entry key=\"mutation.indprob\">nan</Entry>", "",
         "Error: 'mutation.indprob' must be a finite decimal number, found \"nan\""},
        {"<Entry key=\"Permutation.crx.PMX\">inf</Entry>", "",
         "Error: 'Permutation.crx.PMX' must be a finite decimal number, found \"inf\""},
        {"<Entry key=\"SteadyStateTournament.tsize\">-1</Entry>", tournament,
         "Error: 'SteadyStateTournament.tsize' " + unsignedRange + "\"-1\""},
        {"<Entry key=\"SteadyStateTournament.tsize\">4294967296</Entry>", tournament,
         "Error: 'SteadyStateTournament.tsize' " + unsignedRange + "\"4294967296\""},
        {"<Entry key=\"SteadyStateTournament.tsize\">1e8</Entry>", tournament,
         "Error: 'SteadyStateTournament.tsize' " + unsignedRange + "\"1e8\""},
        {"<Entry key=\"SteadyStateTournament.tsize\">100000000</Entry>", tournament,
         "Error: 'SteadyStateTournament.tsize' is 100000000, more than the 6 individuals of a deme ('population.size')!"},
        {"", strategy("-1"), "Error: 'EvolutionStrategy.lambda' " + unsignedRange + "\"-1\""},
        {"", strategy("4294967295"),
         "Error: 'EvolutionStrategy.lambda' is 4294967295: its offspring need more than 1024 MiB of memory!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // population.size 6 is appended after the case's entries; the population.size cases show
        // their bad value is still refused, and 6 is the deme size named in the tournament
        // message.
        const Outcome outcome =
            start({parameterFile(permutationFile(c.registry + "<Entry key=\"population.size\">6</Entry>", c.algorithm))});
        EXPECT_FALSE(outcome.initialized);
        // A message may go to either stream (the memory refusals go to standard output), so both
        // are searched.
        EXPECT_NE((outcome.out + outcome.err).find(c.message + "\n"), std::string::npos) << outcome.out << outcome.err;
        const std::vector<Logger::Notice>& notices = state->logger()->notices();
        ASSERT_FALSE(notices.empty());
        // The refusal is the first notice the logger kept, with its text without the newline.
        EXPECT_EQ(notices.front().text, c.message);
    }
}

// The errors and warnings a state reports, wherever they went, are kept so that a program
// embedding the engine can show them.
TEST_F(StateRun, KeepsTheErrorsAndWarningsItReported)
{
    // An unregistered key, an unknown root child, an Algorithm with two children and a second
    // Algorithm with an unknown one.
    const Outcome outcome = start({parameterFile(permutationFile(
        "<Entry key=\"colour\">red</Entry>", "<Milestone/><Algorithm><RouletteWheel/><Elimination/></Algorithm>"
                                             "<Algorithm><Quick/></Algorithm>"))});
    EXPECT_FALSE(outcome.initialized);
    std::vector<std::pair<Logger::Notice::Kind, std::string>> notices;
    for (const Logger::Notice& notice : state->logger()->notices())
        notices.emplace_back(notice.kind, notice.text);
    using Kind = Logger::Notice::Kind;
    // Notices follow the order the file is read in, each with its kind; an unknown node counts as
    // a warning, and initialise ends at the error.
    EXPECT_EQ(notices, (std::vector<std::pair<Kind, std::string>>{
                           {Kind::Warning, "Warning: key colour not registered."},
                           {Kind::Warning, "Unknown node: Milestone"},
                           {Kind::Warning, "Warning: multiple Algorithm nodes found! (using the first one)"},
                           {Kind::Error, "Error: unknown Algorithm : Quick"},
                       }));
}

// A batch reads its parameter file once and hands every run the same content, so that a
// run that writes the file (a milestone resumed from it) changes no later run.
TEST_F(StateRun, ReadsTheParameterFileContentItWasGiven)
{
    // The file on disk sets population.size to 1e3, which would be refused; the content given
    // below is read instead.
    const std::string path = parameterFile(permutationFile("<Entry key=\"population.size\">1e3</Entry>"));
    state = std::make_shared<State>();
    state->setEvaluator(std::make_shared<test::FixedPointsEvaluator>());
    state->useParameterFileContent(permutationFile("<Entry key=\"term.maxgen\">2</Entry>"
                                                   "<Entry key=\"population.size\">7</Entry>"));
    std::string program = "test";
    std::string file = path;
    char* arguments[] = {program.data(), file.data()};
    test::CapturedStream out(std::cout);
    test::CapturedStream err(std::cerr);

    ASSERT_TRUE(state->initialize(2, arguments)) << err.text();
    // 7 comes from the given content, not from the file.
    EXPECT_EQ(state->registry()->read<std::uint32_t>("population.size"), 7u);
    // The banner still names the path from the command line.
    EXPECT_NE(out.text().find("Parsing configuration file: " + path + "\n"), std::string::npos);
    EXPECT_TRUE(state->run());
}

// A parameter dump lists every parameter with its default: a text parameter's empty
// default reads as an empty text, which asks for no file where the parameter names one,
// and its six algorithms run the first.
TEST_F(StateRun, RunsItsOwnParameterDump)
{
    const std::string dump = (folder / "dump.txt").string();
    ASSERT_FALSE(start({"-pardump", dump}).initialized);
    std::string text = test::contentsOf(dump);
    // "milestone.txt" is 13 characters; its first occurrence is pointed into the folder so the
    // milestone is written there.
    text.replace(text.find("milestone.txt"), 13, (folder / "m.txt").string());

    // The edited dump overwrites dump.txt and is run as a parameter file.
    const Outcome outcome = start({parameterFile(text, "dump.txt")}, true);

    EXPECT_TRUE(outcome.ran) << outcome.err;
    EXPECT_EQ(state->algorithm()->name(), "SteadyStateTournament");
    EXPECT_TRUE(state->registry()->isOverridden("log.filename"));
    // log.filename is set but empty, so no log file is written.
    EXPECT_EQ(state->registry()->read<std::string>("log.filename"), "");
    EXPECT_NE(outcome.out.find("Termination: max generation reached (0)"), std::string::npos) << outcome.out;
    EXPECT_TRUE(fs::exists(folder / "m.txt"));
    // The folder holds only the dump and the milestone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "the dump and its milestone, no log or statistics file";
}

}  // namespace
}  // namespace evo
