/*
 * Drives a whole State through initialize and run, using parameter files written into a temporary
 * folder, to check milestone saving and resuming, the refusal of damaged milestones, guards that
 * keep outputs from overwriting inputs, and batch mode with per-run logs, statistics lines,
 * per-run milestones and an observer that can stop the batch. runWith builds a fresh State with
 * FrontEvaluator, passes the file as the program's second argument, captures both console streams
 * and reports whether initialize and run both succeeded. parameters writes a fixed steady-state
 * tournament over size-6 permutations with population 5 and splices in each test's registry
 * entries.
 */
#include "evo/engine/State.h"

#include "evo/algorithms/Algorithm.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>

namespace evo {
namespace {

using test::contentsOf;
using test::TemporaryFolder;

// Scores a permutation by its first number, so every run has something to find.
class FrontEvaluator : public EvaluateOp {
public:
    // Fitness is the permutation's first number, read through the test helpers, so runs have
    // something to compare without a problem file.
    FitnessP evaluate(IndividualP individual) override { return test::fitnessOf(test::orderOf(individual).front()); }
};

// ran is false when either initialize or run failed; out and err hold what the state wrote to
// std::cout and std::cerr meanwhile.
struct Outcome {
    bool ran;
    std::string out;
    std::string err;
};

// Initialises a fresh state with `parameterFile`, heard by `observer` when given, and runs it.
Outcome runWith(const std::string& parameterFile, StateP* kept = nullptr, BatchObserverP observer = nullptr)
{
    const auto state = std::make_shared<State>();
    state->setEvaluator(std::make_shared<FrontEvaluator>());
    state->setBatchObserver(std::move(observer));
    std::string program = "test";
    std::string path = parameterFile;
    // The argument pointers refer to the two local strings, which outlive initialize; the count 2
    // covers the program name and the parameter file.
    char* arguments[] = {program.data(), path.data()};
    test::CapturedStream out(std::cout);
    test::CapturedStream err(std::cerr);
    // With && a failed initialize skips run, so a single flag reports either failure.
    const bool ran = state->initialize(2, arguments) && state->run();
    // Hands the state back so a test can inspect its registry or logger after the run.
    if (kept)
        *kept = state;
    return {ran, out.text(), err.text()};
}

std::string writeFile(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the path is returned and read.
    std::ofstream(path) << text;
    return path.string();
}

std::string parameters(const std::filesystem::path& folder, const std::string& registry)
{
    // The test's entries come before population.size inside Registry; every run uses a tournament
    // of 4 over permutations of size 6.
    return writeFile(folder / "parameters.txt",
                     "<EVO><Algorithm><SteadyStateTournament><Entry key=\"tsize\">4</Entry></SteadyStateTournament>"
                     "</Algorithm><Genotype><Permutation><Entry key=\"size\">6</Entry>"
                     "<Entry key=\"crx.OX\">1</Entry></Permutation></Genotype><Registry>"
                         + registry + "<Entry key=\"population.size\">5</Entry></Registry></EVO>");
}

TEST(Milestone, ResumesTheRunFromItsGeneration)
{
    const TemporaryFolder folder;
    const std::string milestone = (folder.path / "m.txt").string();
    // Seed 5 is fixed so that the milestone records it and the resumed run reads it back.
    const Outcome first = runWith(parameters(folder.path, "<Entry key=\"term.maxgen\">20</Entry>"
                                                          "<Entry key=\"milestone.filename\">" + milestone + "</Entry>"
                                                          "<Entry key=\"randomizer.seed\">5</Entry>"));
    ASSERT_TRUE(first.ran) << first.err;
    std::string saved = contentsOf(milestone);
    ASSERT_NE(saved.find("<Entry key=\"milestone.generation_\">20</Entry>"), std::string::npos) << saved;
    // The saved file carries the run's state under keys ending in an underscore, and a key with an
    // empty value is left out.
    EXPECT_EQ(saved.find("batch.logfile_"), std::string::npos) << "empty values are left out";

    // The user raises the generation limit and starts the milestone as parameter file.
    const std::string limit = "<Entry key=\"term.maxgen\">20</Entry>";
    // Editing the saved text in place keeps the population and generation; only the limit rises
    // from 20 to 22.
    saved.replace(saved.find(limit), limit.size(), "<Entry key=\"term.maxgen\">22</Entry>");
    writeFile(milestone, saved + "\n");
    StateP resumed;
    const Outcome second = runWith(milestone, &resumed);
    ASSERT_TRUE(second.ran) << second.err;
    // A resumed run must not start from generation 0; it continues at 20, goes through 21, and
    // ends when it reaches 22.
    EXPECT_EQ(second.out.find("Generation: 0\n"), std::string::npos);
    const std::size_t twenty = second.out.find("Generation: 20\n");
    ASSERT_NE(twenty, std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Generation: 21\n", twenty), std::string::npos);
    EXPECT_NE(second.out.find("Termination: max generation reached (22)"), std::string::npos);

    // Everything the first file set came back.
    const RegistryP registry = resumed->registry();
    EXPECT_EQ(resumed->algorithm()->name(), "SteadyStateTournament");
    EXPECT_EQ(registry->read<std::uint32_t>("SteadyStateTournament.tsize"), 4u);
    EXPECT_EQ(registry->read<std::uint32_t>("Permutation.size"), 6u);
    EXPECT_EQ(registry->read<double>("Permutation.crx.OX"), 1.0);
    EXPECT_EQ(registry->read<std::uint32_t>("population.size"), 5u);
    EXPECT_EQ(registry->read<std::uint32_t>("randomizer.seed"), 5u);
    // milestone.filename counts as overridden because the resumed file sets it, not because of its
    // default.
    EXPECT_TRUE(registry->isOverridden("milestone.filename"));
}

TEST(Milestone, IsRefusedWhenAnIndividualIsNoOrder)
{
    const TemporaryFolder folder;
    const std::string milestone = (folder.path / "m.txt").string();
    ASSERT_TRUE(runWith(parameters(folder.path, "<Entry key=\"term.maxgen\">1</Entry>"
                                                "<Entry key=\"milestone.filename\">" + milestone + "</Entry>"))
                    .ran);
    std::string saved = contentsOf(milestone);
    // Searching after <Deme finds an individual in the population, not the Permutation settings of
    // the Genotype section.
    const std::size_t individual = saved.find("<Permutation size=\"6\">", saved.find("<Deme"));
    ASSERT_NE(individual, std::string::npos);
    const std::size_t text = saved.find('>', individual) + 1;
    // Replaces the individual's text with 0 0 1 2 3 4, which repeats 0 and lacks 5, so it is no
    // order of size 6.
    saved.replace(text, saved.find('<', text) - text, "\t0\t0\t1\t2\t3\t4");
    writeFile(milestone, saved);

    const Outcome resumed = runWith(milestone);
    EXPECT_FALSE(resumed.ran);
    // The error names the milestone file and refuses the whole run rather than repairing the
    // individual.
    EXPECT_EQ(resumed.err,
              "Error: " + milestone + ": the milestone holds an individual whose genotype its operators cannot use!\n");
}

// A milestone whose population is damaged would crash the run that resumes it; one without
// any population, such as a parameter dump, has nothing to resume and runs afresh.
TEST(Milestone, WithADamagedPopulationIsRefusedNamingTheFile)
{
    const TemporaryFolder folder;
    const std::string milestone = (folder.path / "m.txt").string();
    ASSERT_TRUE(runWith(parameters(folder.path, "<Entry key=\"term.maxgen\">2</Entry>"
                                                "<Entry key=\"milestone.filename\">" + milestone + "</Entry>"))
                    .ran);
    const std::string saved = contentsOf(milestone);
    // Removes everything from the first from to the end of the next to and puts by in its place;
    // each case cuts the undamaged saved text, so damages never pile up.
    const auto cut = [&](const std::string& from, const std::string& to, const std::string& by = "") {
        const std::size_t start = saved.find(from);
        const std::size_t end = saved.find(to, start) + to.size();
        return saved.substr(0, start) + by + saved.substr(end);
    };
    // The last individual is removed so that deme 1 holds 4 of the 5 individuals the parameters
    // ask for; 13 is the length of </Individual>.
    const std::size_t lastIndividual = saved.rfind("<Individual");
    const struct {
        const char* name;
        std::string text;
        std::string damage;
    } cases[] = {
        {"no deme", cut("<Deme", "</Deme>"), "the population holds 0 demes, the parameters ask for 1"},
        {"an empty deme", cut("<Deme", "</Deme>", "<Deme size=\"5\"/>"), "deme 1 has no hall of fame"},
        {"no hall of fame", cut("<HallOfFame", "</HallOfFame>"), "the population has no hall of fame"},
        {"a hall of fame of no entries", cut("<HallOfFame", "</HallOfFame>", "<HallOfFame size=\"0\"/>"),
         "the hall of fame of the population names 0 entries but holds 0"},
        {"an individual short",
         saved.substr(0, lastIndividual) + saved.substr(saved.find("</Individual>", lastIndividual) + 13),
         "deme 1 holds 4 individuals, the parameters ask for 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(milestone, c.text);
        const Outcome resumed = runWith(milestone);
        EXPECT_FALSE(resumed.ran);
        // Each message puts the file name first and the specific damage last.
        EXPECT_EQ(resumed.err, "Error: " + milestone + ": the milestone cannot be resumed: " + c.damage + "!\n");
    }

    // Saving to another file: run afresh, the file is no milestone being resumed, which
    // alone may be overwritten.
    std::string withoutPopulation = cut("<Population", "</Population>");
    const std::string next = (folder.path / "next.txt").string();
    // Replaces the first occurrence of the milestone path, the milestone.filename entry, so the
    // fresh run saves to next.txt.
    withoutPopulation.replace(withoutPopulation.find(milestone), milestone.size(), next);
    writeFile(milestone, withoutPopulation);
    const Outcome afresh = runWith(milestone);
    EXPECT_TRUE(afresh.ran) << afresh.err;
    // Without a population the run starts again from generation 0.
    EXPECT_NE(afresh.out.find("Generation: 0\n"), std::string::npos) << afresh.out;
    EXPECT_TRUE(std::filesystem::exists(next));
}

TEST(Milestone, ThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    const TemporaryFolder folder;
    // The missing folder makes every save fail, and interval 1 tries one each generation.
    const std::string milestone = (folder.path / "missing" / "m.txt").string();
    StateP state;
    const Outcome outcome = runWith(parameters(folder.path, "<Entry key=\"term.maxgen\">2</Entry>"
                                                            "<Entry key=\"milestone.interval\">1</Entry>"
                                                            "<Entry key=\"milestone.filename\">" + milestone + "</Entry>"),
                                    &state);
    // A failed save does not end the run: it still reaches its generation limit.
    EXPECT_TRUE(outcome.ran);
    const std::string error = "Error: can't write milestone file (" + milestone + ")!";
    EXPECT_NE(outcome.out.find(error + "\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("Termination: max generation reached (2)"), std::string::npos);
    const std::vector<Logger::Notice>& notices = state->logger()->notices();
    ASSERT_FALSE(notices.empty());
    // The same error also ends up as the logger's last notice, of kind Error.
    EXPECT_EQ(notices.back().kind, Logger::Notice::Kind::Error);
    EXPECT_EQ(notices.back().text, error);
}

// Reads `input`, as a problem's evaluator reads its problem file.
class FileEvaluator : public FrontEvaluator {
public:
    explicit FileEvaluator(std::string file) : input(std::move(file)) {}
    // Reports the problem file, so the State can compare each output path against it.
    std::vector<std::string> inputFiles(ServicesP) const override { return {input}; }

private:
    std::string input;
};

// A file the run writes must never be one it reads; a resumed run goes on saving to the
// milestone it was started from.
TEST(Milestone, NorAnyOtherOutputOverwritesAnInput)
{
    const TemporaryFolder folder;
    const std::string input = writeFile(folder.path / "input.txt", "the evaluator's input");
    const std::string parameterFile = (folder.path / "parameters.txt").string();
    const struct {
        const char* key;
        std::string file;
        std::string error;
    } cases[] = {
        {"log.filename", parameterFile, "Error: the log file would overwrite the parameter file " + parameterFile},
        {"log.filename", (folder.path / ".." / folder.path.filename() / "input.txt").string(),
         "Error: the log file would overwrite the input file " + input},
        {"milestone.filename", parameterFile, "Error: the milestone file would overwrite the parameter file " + parameterFile},
        {"milestone.filename", input, "Error: the milestone file would overwrite the input file " + input},
        {"stats.file", input, "Error: the statistics file would overwrite the input file " + input},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.file);
        const std::string text = "<EVO><Genotype><Permutation><Entry key=\"size\">6</Entry></Permutation></Genotype>"
                                 "<Registry><Entry key=\"term.maxgen\">1</Entry><Entry key=\""
                                 + std::string(c.key) + "\">" + c.file + "</Entry></Registry></EVO>";
        writeFile(parameterFile, text);
        const auto state = std::make_shared<State>();
        state->setEvaluator(std::make_shared<FileEvaluator>(input));
        std::string program = "test";
        std::string path = parameterFile;
        char* arguments[] = {program.data(), path.data()};
        test::CapturedStream out(std::cout);
        test::CapturedStream err(std::cerr);

        // initialize refuses each case before anything is written.
        EXPECT_FALSE(state->initialize(2, arguments));

        EXPECT_EQ(err.text(), c.error + "\n");
        // Both inputs keep their exact contents after the refusal.
        EXPECT_EQ(contentsOf(parameterFile), text);
        EXPECT_EQ(contentsOf(input), "the evaluator's input");
    }
}

TEST(Milestone, IsSavedEveryIntervalAndAtTheEnd)
{
    const TemporaryFolder folder;
    const std::string milestone = (folder.path / "m.txt").string();
    // With limit 7 and interval 5, saves come at generation 5 and at the end; the file then holds
    // generation 7.
    const std::string file = parameters(folder.path, "<Entry key=\"term.maxgen\">7</Entry><Entry key=\"milestone.interval\">5</Entry>"
                                                     "<Entry key=\"milestone.filename\">" + milestone + "</Entry>");
    StateP state;
    ASSERT_TRUE(runWith(file, &state).ran);
    EXPECT_NE(contentsOf(milestone).find("<Entry key=\"milestone.generation_\">7</Entry>"), std::string::npos);
    // No temporary file is left beside the milestone after a save.
    EXPECT_FALSE(std::filesystem::exists(milestone + ".tmp"));
}

TEST(Batch, RunsEachRepeatWithItsOwnLogAndAStatisticsLine)
{
    const TemporaryFolder folder;
    const std::string log = (folder.path / "x.log").string();
    const std::string statistics = (folder.path / "stats.txt").string();
    const Outcome outcome = runWith(parameters(folder.path, "<Entry key=\"batch.repeats\">3</Entry>"
                                                            "<Entry key=\"term.maxgen\">2</Entry>"
                                                            "<Entry key=\"log.filename\">" + log + "</Entry>"
                                                            "<Entry key=\"batch.statsfile\">" + statistics + "</Entry>"));
    ASSERT_TRUE(outcome.ran) << outcome.err;
    // With 3 repeats, batchFileName numbers each run's log with one digit: x_1.log to x_3.log.
    for (const char* name : {"x_1.log", "x_2.log", "x_3.log"}) {
        SCOPED_TRACE(name);
        const std::string text = contentsOf(folder.path / name);
        EXPECT_NE(text.find("Termination: max generation reached (2)"), std::string::npos);
    }
    EXPECT_NE(outcome.out.find("Running in batch mode: run 2/3\n"), std::string::npos);
    const std::string end = "Batch mode end (3 runs concluded).\n";
    // The batch's end message is the last thing written to the console.
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - end.size()), end);

    const std::string lines = contentsOf(statistics);
    EXPECT_EQ(lines.rfind("runId\tfit_min\tfit_max\tfit_avg\tfit_std\t#evals\ttime\tgen\n", 0), 0u);
    // A header plus one line per run gives four newlines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
    for (const char* run : {"\n1\t", "\n2\t", "\n3\t"})
        EXPECT_NE(lines.find(run), std::string::npos) << run;
    // Five individuals evaluated at the start and in each of two generations.
    EXPECT_NE(lines.find("\t15\t0\t2\n"), std::string::npos) << lines;
}

TEST(Batch, WritesOneMilestoneOrOneARun)
{
    for (const std::uint32_t single : {1u, 2u}) {
        SCOPED_TRACE(single);
        const TemporaryFolder folder;
        const std::string milestone = (folder.path / "m.txt").string();
        ASSERT_TRUE(runWith(parameters(folder.path, "<Entry key=\"batch.repeats\">2</Entry>"
                                                    "<Entry key=\"term.maxgen\">1</Entry>"
                                                    "<Entry key=\"batch.singlemilestone\">" + std::to_string(single)
                                                        + "</Entry><Entry key=\"milestone.filename\">" + milestone
                                                        + "</Entry>"))
                        .ran);
        // batch.singlemilestone 1 keeps one shared file; any other value gives each run its own
        // numbered file.
        EXPECT_EQ(std::filesystem::exists(folder.path / "m.txt"), single == 1);
        EXPECT_EQ(std::filesystem::exists(folder.path / "m_1.txt"), single != 1);
        EXPECT_EQ(std::filesystem::exists(folder.path / "m_2.txt"), single != 1);
    }
}

TEST(Batch, ResumesAfterTheRunItsMilestoneRecorded)
{
    const TemporaryFolder folder;
    const std::string milestone = (folder.path / "m.txt").string();
    const std::string statistics = (folder.path / "stats.txt").string();
    ASSERT_TRUE(runWith(parameters(folder.path, "<Entry key=\"batch.repeats\">3</Entry><Entry key=\"term.maxgen\">1</Entry>"
                                                "<Entry key=\"batch.statsfile\">" + statistics + "</Entry>"
                                                "<Entry key=\"milestone.filename\">" + milestone + "</Entry>"))
                    .ran);
    // The milestone of run 2 records one run remaining: resuming it performs run 3 only.
    const std::string second = (folder.path / "m_2.txt").string();
    // The milestone of run 2 of 3 records one run remaining.
    ASSERT_NE(contentsOf(second).find("<Entry key=\"batch.remaining_\">1</Entry>"), std::string::npos);
    const Outcome resumed = runWith(second);
    EXPECT_EQ(resumed.out.find("Running in batch mode: run 2/3"), std::string::npos);
    EXPECT_NE(resumed.out.find("Running in batch mode: run 3/3"), std::string::npos);
    const std::string lines = contentsOf(statistics);
    // The resumed batch appends one line without writing a second header: 1 + 3 + 1 = 5 newlines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 5) << "header, three runs, and run 3 again";
}

TEST(Batch, StopsWithoutRunsWhenItsStatisticsFileCannotBeOpened)
{
    const TemporaryFolder folder;
    const std::string statistics = (folder.path / "no" / "stats.txt").string();
    const Outcome outcome = runWith(parameters(folder.path, "<Entry key=\"batch.repeats\">2</Entry>"
                                                            "<Entry key=\"batch.statsfile\">" + statistics + "</Entry>"));
    // The batch reports the unopenable statistics file on the console and makes no runs, yet ran
    // stays true.
    EXPECT_TRUE(outcome.ran);
    EXPECT_NE(outcome.out.find("Error: can't open batch statsfile (" + statistics + ")!"), std::string::npos);
    EXPECT_EQ(outcome.out.find("Running in batch mode"), std::string::npos);
}

// Notes what it hears of a batch, as "start 1", "end 1", "failed 1", and answers false at
// the event `refused`.
class NotingObserver : public BatchObserver {
public:
    // An empty refusedEvent never matches an event, so every call answers true.
    explicit NotingObserver(std::string refusedEvent) : refused(std::move(refusedEvent)) {}

    bool runStarts(std::uint32_t run) override { return note("start", run); }
    bool runEnded(std::uint32_t run) override { return note("end", run); }
    void runFailed(std::uint32_t run) override { note("failed", run); }

    // Public so the test can compare the full sequence of events after the batch.
    std::vector<std::string> events;

private:
    bool note(const std::string& what, std::uint32_t run)
    {
        events.push_back(what + " " + std::to_string(run));
        // Records the event first, so a refused event still appears in events.
        return events.back() != refused;
    }

    std::string refused;
};

// An embedding program takes each run's result as the run ends and may stop the batch
// between runs.
TEST(Batch, TellsItsObserverOfEachRunAndStopsWhenItSaysSo)
{
    const struct {
        const char* name;
        std::string refused;
        std::vector<std::string> events;
        std::size_t searched;
        bool ended;
    } cases[] = {
        {"every run", "", {"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}, 3, true},
        {"a start refused", "start 2", {"start 1", "end 1", "start 2"}, 1, false},
        {"an end refused", "end 1", {"start 1", "end 1"}, 1, false},
        {"the last end refused", "end 3", {"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const auto observer = std::make_shared<NotingObserver>(c.refused);

        const Outcome outcome = runWith(
            parameters(folder.path, "<Entry key=\"batch.repeats\">3</Entry><Entry key=\"term.maxgen\">1</Entry>"),
            nullptr, observer);

        EXPECT_TRUE(outcome.ran);
        EXPECT_EQ(observer->events, c.events);
        std::size_t searched = 0;
        // Counts each Running in batch mode line; searching from at + 1 moves past the match just
        // found.
        for (std::size_t at = outcome.out.find("Running in batch mode"); at != std::string::npos;
             at = outcome.out.find("Running in batch mode", at + 1))
            ++searched;
        EXPECT_EQ(searched, c.searched) << "a run refused at its start does not search";
        EXPECT_EQ(outcome.out.find("Batch mode end (3 runs concluded).") != std::string::npos, c.ended);
    }
}

// A run that cannot be made is named to the observer, and the batch ends.
TEST(Batch, NamesTheRunItCannotMakeToItsObserver)
{
    const TemporaryFolder folder;
    // Both cases share one folder; parameters rewrites the same parameters.txt for each.
    const struct {
        const char* name;
        std::string entries;
    } cases[] = {
        {"a statistics file that cannot be opened",
         "<Entry key=\"batch.statsfile\">" + (folder.path / "no" / "stats.txt").string() + "</Entry>"},
        {"a run whose components cannot initialise", "<Entry key=\"population.demes\">0</Entry>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto observer = std::make_shared<NotingObserver>("");

        const Outcome outcome =
            runWith(parameters(folder.path, "<Entry key=\"batch.repeats\">2</Entry>" + c.entries), nullptr, observer);

        // The observer hears only that run 1 failed: no start is announced, and run 2 is never
        // attempted.
        EXPECT_EQ(observer->events, std::vector<std::string>{"failed 1"}) << outcome.out << outcome.err;
    }
}

}  // namespace
}  // namespace evo
