#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace parquo {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

const std::string Fixtures = "tests/fixtures/";

TEST(CommandLine, LaysOutTheIdentityOrderWithoutAResultFile)
{
    const Outcome outcome = run({"layout", Fixtures + "two-pieces-5x2.txt"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t2\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, LaysOutEveryOrderOfAResultFileByItsLineNumber)
{
    const Outcome outcome = run({"layout", "input/example.txt", Fixtures + "example-orders.out"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.err, "");
    // Line 2 is blank; the order on line 5 leaves the 6 x 1 piece no room beside the
    // 5 x 2 piece, so it stacks.
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t3\n3\t100\t3\n4\t100\t3\n5\t60\t5\n");
}

TEST(CommandLine, RejectsBadInputWithStatusOne)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"layout", "no/such/file.txt"}, "parquo2d-cli: no/such/file.txt: cannot open the problem file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", "no/such/file.out"},
         "parquo2d-cli: no/such/file.out: cannot open the result file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", Fixtures + "unknown-piece.out"},
         "parquo2d-cli: " + Fixtures + "unknown-piece.out:2: piece 2 does not exist; the problem has 2 pieces\n"},
        {{"layout", Fixtures + "size-exceeds-pieces.txt"},
         "parquo2d-cli: " + Fixtures + "size-exceeds-pieces.txt:2: the size line gives 3 pieces but the records give 2\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.err, message);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(CommandLine, PrintsUsageForHelpAndWrongWords)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, ExitOk);
    EXPECT_NE(help.out.find("Usage: parquo2d-cli layout PROBLEM_FILE [RESULT_FILE]"), std::string::npos);
    EXPECT_EQ(run({"layout", "-h"}).status, ExitOk);

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"lay"}, {"layout"}, {"layout", "a", "b", "c"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitUsage);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("Usage: parquo2d-cli", 0), 0u);
    }
}

}  // namespace
}  // namespace parquo
