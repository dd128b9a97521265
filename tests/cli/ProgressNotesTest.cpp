#include "cli/ProgressNotes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace parquo {
namespace {

// A run of a large problem said nothing for a minute while it laid out; a batch now notes
// every ten seconds how far it has come, and nothing when it is shorter.
TEST(ProgressNotes, NoteABatchEveryTenSecondsWhileItLasts)
{
    using namespace std::chrono_literals;
    std::ostringstream err;
    const ProgressNotes::Clock::time_point start{};
    ProgressNotes notes(err, start, false);

    notes.noteIfDue(start + 9s);
    EXPECT_EQ(err.str(), "");
    notes.noteIfDue(start + 10s);
    notes.runEnded();
    notes.noteIfDue(start + 15s);
    notes.noteIfDue(start + 31s);
    notes.runEnded();
    notes.say("parquo2d-cli: a message");
    notes.noteIfDue(start + 39s);
    notes.noteIfDue(start + 40s);

    EXPECT_EQ(err.str(), "parquo2d-cli: searching for 10 s, 0 runs ended\n"
                         "parquo2d-cli: searching for 31 s, 1 run ended\n"
                         "parquo2d-cli: a message\n"
                         "parquo2d-cli: searching for 40 s, 2 runs ended\n");
}

}  // namespace
}  // namespace parquo
