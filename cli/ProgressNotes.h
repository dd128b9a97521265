#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

namespace parquo {

// Notes on standard error how far a batch of runs has come, every NoteEvery while the
// batch lasts: a run of a large problem can lay out for long between two messages of the
// engine, which at its usual level says nothing until a run ends, and then the result is
// laid out once more. A batch shorter than NoteEvery gets no note.
class ProgressNotes {
public:
    using Clock = std::chrono::steady_clock;

    // The time between two notes.
    static constexpr std::chrono::seconds NoteEvery{10};

    // Notes the batch that starts at `start` into `err`, from a thread of its own when
    // `watching`; a caller that is not watching asks noteIfDue itself.
    ProgressNotes(std::ostream& err, Clock::time_point start, bool watching = true);

    // Stops the notes.
    ~ProgressNotes();

    ProgressNotes(const ProgressNotes&) = delete;
    ProgressNotes& operator=(const ProgressNotes&) = delete;

    // Counts a run that ended.
    void runEnded();

    // Writes `text` and a line end to the notes' stream, never in the middle of a note.
    void say(const std::string& text);

    // Writes the note due at `now`, when one is ("parquo2d-cli: searching for 10 s, 2 runs
    // ended"): the first NoteEvery after the start, each next NoteEvery after the one before.
    void noteIfDue(Clock::time_point now);

private:
    void watch();

    std::ostream& stream;
    const Clock::time_point started;
    Clock::time_point nextNote;
    std::size_t ended = 0;
    bool stopping = false;
    std::mutex guard;
    std::condition_variable wake;
    std::thread watcher;
};

}  // namespace parquo
