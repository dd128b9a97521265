/*
 * Checks Logger's threshold, its echo to standard output, its pending messages, its notices and
 * its log file. Each test builds a LoggedState, which declares the logger's parameters on a fresh
 * State. It then sets level, frequency and an optional file through the registry before
 * Logger::initialize reads them. Echoes are caught by capturing std::cout around the call, and the
 * generation is written straight into the state's context to choose which generations are due.
 */
#include "evo/core/Logger.h"

#include "evo/core/InitError.h"
#include "evo/engine/State.h"
#include "tests/support/CapturedStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

namespace evo {
namespace {

namespace fs = std::filesystem;

// A state whose logger has its parameters declared, and a scratch folder for log files.
struct LoggedState {
    StateP state = std::make_shared<State>();
    LoggerP logger = state->logger();
    fs::path folder;

    LoggedState()
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and test name keep concurrent runs and separate tests out of each other's
        // folders, and any leftover folder is emptied first.
        folder = fs::temp_directory_path() / ("evo-logger-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Declaring must come before initialize, which reads log.level, log.frequency and
        // log.filename from the registry.
        logger->declareParameters(state);
    }
    ~LoggedState() { fs::remove_all(folder); }

    void initialize(std::uint32_t level, std::uint32_t frequency, std::optional<fs::path> file = std::nullopt)
    {
        RegistryP registry = state->registry();
        registry->modify("log.level", level);
        registry->modify("log.frequency", frequency);
        // Without a file argument the filename keeps its declared default, under which the logger
        // writes no file.
        if (file)
            registry->modify("log.filename", file->string());
        logger->initialize(state);
    }

    void atGeneration(std::uint32_t generation) { state->context()->generation = generation; }

    // What a message prints on standard output.
    std::string echoOf(std::int32_t level, const std::string& text)
    {
        const test::CapturedStream out(std::cout);
        logger->log(level, text);
        return out.text();
    }
};

// Reads the whole file as raw characters, newlines included, so tests compare the exact content.
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Logger, AcceptsMessagesUpToTheThreshold)
{
    struct Case {
        std::uint32_t threshold;
        std::int32_t level;
        bool accepted;
        std::int32_t keptLevel;
    };
    // Level 3 passes threshold 3 and level 4 does not. A level of -2 is kept as 0 and level 9 as
    // 5, so stored levels are pulled into 0 to 5. Threshold 0 refuses even level 1, and a
    // threshold near the top of the unsigned range is kept unchanged.
    const std::vector<Case> cases{
        {3, 3, true, 3},
        {3, 4, false, 0},
        {3, 1, true, 1},
        {3, -2, true, 0},
        {9, 9, true, 5},
        {0, 1, false, 0},
        {4000000000u, 5, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold) + ", level " + std::to_string(c.level));
        LoggedState logged;
        logged.initialize(c.threshold, 1);

        EXPECT_EQ(logged.logger->threshold(), c.threshold);
        EXPECT_EQ(logged.logger->accepts(c.level), c.accepted);
        EXPECT_EQ(logged.echoOf(c.level, "message"), c.accepted ? "message\n" : "");
        const std::vector<Logger::Log>& pending = logged.logger->pendingMessages();
        ASSERT_EQ(pending.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(pending[0].level, c.keptLevel);
            EXPECT_EQ(pending[0].text, "message");
        }
    }
}

TEST(Logger, AcceptsUpToLevelThreeBeforeItIsInitialized)
{
    Logger logger;
    // Before initialize the threshold is 3, the same as log.level's declared default.
    EXPECT_EQ(logger.threshold(), 3u);
    EXPECT_TRUE(logger.accepts(3));
    EXPECT_FALSE(logger.accepts(4));
}

// With frequency 5, generation 7 is not due (7 % 5 = 2), so only a level-1 message echoes.
// Generation 10 is due (10 % 5 = 0), so level 2 echoes again.
TEST(Logger, EchoesOnlyLevelOneOutsideEveryFrequencyGeneration)
{
    LoggedState logged;
    logged.initialize(5, 5);

    EXPECT_EQ(logged.echoOf(4, "initialising"), "initialising\n");
    logged.atGeneration(7);
    EXPECT_EQ(logged.echoOf(2, "progress 7"), "");
    EXPECT_EQ(logged.echoOf(1, "notice 7"), "notice 7\n");
    logged.atGeneration(10);
    EXPECT_EQ(logged.echoOf(2, "progress 10"), "progress 10\n");
    EXPECT_EQ(logged.logger->pendingMessages().size(), 4u) << "echoed or not, every accepted message is kept";
}

// With frequency 0, a level-2 message still echoes at generation 7, so every generation counts as
// due.
TEST(Logger, TreatsFrequencyZeroAsOne)
{
    LoggedState logged;
    logged.initialize(3, 0);
    logged.atGeneration(7);
    EXPECT_EQ(logged.echoOf(2, "progress"), "progress\n");
}

// A notice once was any level-1 message that began with "Error" or "Warning": an error
// worded otherwise went unshown, and a plain message that began so was shown as one.
TEST(Logger, KeepsNoticesByTheKindTheyAreGivenNotByTheirWords)
{
    using Kind = Logger::Notice::Kind;
    enum class Call { Log, Error, Warning };
    struct Case {
        const char* name;
        Call call;
        std::string text;
        std::uint32_t threshold;
        std::uint32_t island;
        std::optional<Kind> notice;
        bool echoed;
    };
    // The notice kind follows the call used, error or warning, and never the text. Threshold 0
    // still records the notice but echoes nothing. On island 1 only errors echo, while warnings
    // and plain level-1 messages stay quiet.
    const std::vector<Case> cases{
        {"an error worded otherwise", Call::Error, "The disk is full", 3, 0, Kind::Error, true},
        {"a warning worded otherwise", Call::Warning, "Careful: no milestone", 3, 0, Kind::Warning, true},
        {"a plain message worded as an error", Call::Log, "Error: only words", 3, 0, std::nullopt, true},
        {"a plain message worded as a warning", Call::Log, "Warning: only words", 3, 0, std::nullopt, true},
        {"an error the threshold refuses", Call::Error, "Error: kept", 0, 0, Kind::Error, false},
        {"a warning the threshold refuses", Call::Warning, "Warning: kept", 0, 0, Kind::Warning, false},
        {"an error on island 1", Call::Error, "The disk is full", 3, 1, Kind::Error, true},
        {"a warning on island 1", Call::Warning, "Warning: quiet", 3, 1, Kind::Warning, false},
        {"a plain message worded as an error on island 1", Call::Log, "Error: quiet", 3, 1, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedState logged;
        logged.logger->setIsland(c.island);
        logged.initialize(c.threshold, 1);
        const test::CapturedStream out(std::cout);

        if (c.call == Call::Log)
            logged.logger->log(1, c.text);
        else if (c.call == Call::Error)
            logged.logger->error(c.text);
        else
            logged.logger->warning(c.text);

        const std::vector<Logger::Notice>& notices = logged.logger->notices();
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0].kind, *c.notice);
            EXPECT_EQ(notices[0].text, c.text);
        }
        EXPECT_EQ(out.text(), c.echoed ? c.text + "\n" : "");
        // Notices go into the pending list as level-1 messages, so one is kept whenever the
        // threshold is at least 1.
        EXPECT_EQ(logged.logger->pendingMessages().size(), c.threshold >= 1 ? 1u : 0u)
            << "kept for the log file as any level-1 message";
    }
}

// With frequency 5, the flush at generation 1 writes the messages kept so far, and a multi-line
// message is written as its lines. The flush at 7 drops its two messages unwritten, the one at 10
// writes, and flush(true) at 12 writes although 12 is not a multiple of 5.
TEST(Logger, WritesTheFileOnlyAtFlushesThatAreDue)
{
    LoggedState logged;
    const fs::path file = logged.folder / "run.log";
    logged.initialize(3, 5, file);
    const test::CapturedStream out(std::cout);

    logged.logger->log(3, "initialised");
    logged.atGeneration(1);
    logged.logger->log(2, "generation 1\nspans two lines");
    logged.logger->flush(false);

    logged.atGeneration(7);
    logged.logger->log(2, "generation 7");
    logged.logger->log(1, "notice 7");
    logged.logger->flush(false);
    EXPECT_TRUE(logged.logger->pendingMessages().empty()) << "a flush that is not due still forgets";

    logged.atGeneration(10);
    logged.logger->log(2, "generation 10");
    logged.logger->flush(false);

    logged.atGeneration(12);
    logged.logger->log(2, "generation 12");
    logged.logger->flush(true);
    logged.logger->closeFile();

    EXPECT_EQ(contentOf(file), "initialised\ngeneration 1\nspans two lines\ngeneration 10\ngeneration 12\n");
}

// Without a filename, flush(true) still empties the pending list, and nothing is created in the
// folder.
TEST(Logger, FlushWithoutALogFileOnlyForgets)
{
    LoggedState logged;
    logged.initialize(3, 1);
    const test::CapturedStream out(std::cout);
    logged.logger->log(1, "message");
    logged.logger->flush(true);
    EXPECT_TRUE(logged.logger->pendingMessages().empty());
    EXPECT_TRUE(fs::is_empty(logged.folder));
}

// A second initialize truncates the file, so only the second run's message stays. After closeFile,
// later flushes no longer reach the file.
TEST(Logger, StartsTheFileAfreshOnEveryInitialization)
{
    LoggedState logged;
    const fs::path file = logged.folder / "run.log";
    const test::CapturedStream out(std::cout);

    logged.initialize(3, 1, file);
    logged.logger->log(1, "first run");
    logged.logger->flush(true);
    logged.initialize(3, 1, file);
    logged.logger->log(1, "second run");
    logged.logger->flush(true);
    logged.logger->closeFile();
    logged.logger->log(1, "after closing");
    logged.logger->flush(true);

    EXPECT_EQ(contentOf(file), "second run\n");
}

// The missing parent folder is not created, so opening fails and InitError names the path in its
// message.
TEST(Logger, FailsWhenTheLogFileCannotBeOpened)
{
    LoggedState logged;
    const fs::path file = logged.folder / "missing" / "run.log";
    try {
        logged.initialize(3, 1, file);
        FAIL() << "expected InitError";
    } catch (const InitError& error) {
        EXPECT_EQ(std::string(error.what()), "Error: can't open logfile (" + file.string() + ")");
    }
}

// dumpAll lists the three logger parameters with their defaults. log.filename's default is empty,
// so its Entry holds no text.
TEST(Logger, DeclaresItsParameters)
{
    LoggedState logged;
    pugi::xml_document document;
    logged.state->registry()->dumpAll(document.append_child("Work"));
    std::ostringstream text;
    document.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(),
              "<Registry>"
              "<Entry key=\"log.filename\" desc=\"log filename (default: none)\"></Entry>"
              "<Entry key=\"log.frequency\" desc=\"log only every 'frequency' generations (default: 1)\">1</Entry>"
              "<Entry key=\"log.level\" desc=\"log level; valid values are 1 (minimal) to 5 (verbose) (default: 3)\">"
              "3</Entry>"
              "</Registry>");
}

}  // namespace
}  // namespace evo
