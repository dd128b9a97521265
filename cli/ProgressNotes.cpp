/*
 * Writes a progress note to the error stream every NoteEvery, either from its own watcher thread
 * or when the caller asks noteIfDue, while say lets other messages share the stream. One mutex
 * guards the stream, the run count, the next due time and the stop flag, so notes and messages
 * never interleave.
 */
#include "cli/ProgressNotes.h"

#include <ostream>

namespace parquo {

ProgressNotes::ProgressNotes(std::ostream& err, Clock::time_point start, bool watching)
    : stream(err), started(start), nextNote(start + NoteEvery)
{
    if (watching)
        watcher = std::thread([this] { watch(); });
}

ProgressNotes::~ProgressNotes()
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        // The flag is set under the lock, so the watcher cannot test it and then start waiting
        // after this notify.
        stopping = true;
    }
    wake.notify_all();
    if (watcher.joinable())
        watcher.join();
}

void ProgressNotes::runEnded()
{
    const std::lock_guard<std::mutex> lock(guard);
    ++ended;
}

void ProgressNotes::say(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(guard);
    stream << text << '\n';
}

void ProgressNotes::noteIfDue(Clock::time_point now)
{
    const std::lock_guard<std::mutex> lock(guard);
    if (now < nextNote)
        return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
    stream << "parquo2d-cli: searching for " << seconds << " s, " << ended << (ended == 1 ? " run" : " runs")
           << " ended\n";
    stream.flush();
    // Skips every due time already past, so a late call writes one note, not a burst: at start +
    // 25 s, nextNote goes from 10 s to 20 s to 30 s.
    while (nextNote <= now)
        nextNote += NoteEvery;
}

void ProgressNotes::watch()
{
    std::unique_lock<std::mutex> lock(guard);
    while (!stopping) {
        wake.wait_until(lock, nextNote, [&] { return stopping; });
        if (stopping)
            break;
        // noteIfDue takes the mutex itself and std::mutex is not recursive, so the lock is let go
        // around the call.
        lock.unlock();
        noteIfDue(Clock::now());
        lock.lock();
    }
}

}  // namespace parquo
