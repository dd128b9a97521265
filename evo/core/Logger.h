#pragma once

#include "evo/core/Forward.h"

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace evo {

// Writes `text` and a line end to `stream` in one piece and flushes it.
void writeLine(std::ostream& stream, const std::string& text);

// Collects the engine's messages. A message carries a level from 1 (errors, warnings,
// termination notices, the best of a run) to 5 (traces of single individuals) and is
// accepted when its level is at most the threshold. An accepted message is echoed to
// standard output at once and kept until the run loop flushes it into the optional log
// file at the end of the generation; the file gets one write per flush. Outside every
// frequency-th generation only level 1 messages are echoed and a flush writes nothing,
// but what comes before the first flush, generations 0 and 1 and a forced flush always
// reach the file.
//
// The logger also keeps the notices of its engine state, the errors and warnings it
// reported wherever they went, so that an embedding program can show them: every text given
// to error, warning or report, under the kind it was given as; a message given to log is
// never one, whatever its words.
//
// The logger of an island other than island 0 (setIsland) echoes and reports only errors,
// and writes its log file under the configured name with the island's number appended
// ("run.log" becomes "run.log2" on island 2), so that island 0 speaks for the search.
//
// Parameters:
//   log.level      (3)     the threshold: 1 minimal to 5 verbose
//   log.filename   (none)  the log file; written only when the parameter file sets it to a name
//   log.frequency  (1)     echo and write only every this many generations; 0 counts as 1
class Logger {
public:
    // One accepted message awaiting the flush.
    struct Log {
        std::int32_t level = 0;  // clamped into 0 to 5
        std::string text;        // unchanged; may span several lines
    };

    // An error or a warning the engine reported.
    struct Notice {
        enum class Kind { Error, Warning };
        Kind kind = Kind::Error;
        std::string text;
    };

    // Declares "log.level", "log.filename" and "log.frequency".
    void declareParameters(ServicesP state);

    // Takes threshold, frequency and file from the parameters and links the state whose
    // generation number decides what is echoed and written; a file still open is closed
    // and the log file started afresh. Throws InitError when the file cannot be opened.
    bool initialize(ServicesP state);

    // Makes this the logger of island `rank` (0 by default): from the next initialize on,
    // the log file of an island other than 0 bears its number, and from now on such an
    // island echoes and reports only errors.
    void setIsland(std::uint32_t rank);

    // Whether a message of `level` would be accepted; ask before composing a costly text.
    bool accepts(std::int32_t level) const;

    // The current threshold: 3 until initialize.
    std::uint32_t threshold() const;

    // Accepts, keeps and echoes one message, or drops it when its level is above the threshold.
    void log(std::int32_t level, std::string text);

    // Logs the error `text` at level 1, echoed on every island, and keeps it among the
    // notices even when the threshold refuses level 1.
    void error(std::string text);

    // Logs the warning `text` at level 1 and keeps it among the notices even when the
    // threshold refuses level 1.
    void warning(std::string text);

    // Writes `text`, a message the engine gives outside the log, with a line end to
    // `stream` (on an island other than 0 only an error), and keeps it among the notices as
    // `kind` unless it is empty.
    void report(std::ostream& stream, const std::string& text, Notice::Kind kind);

    // Writes the kept messages to the log file, when one is in use and `force` is set or
    // the generation is 0, 1 or a multiple of the frequency, and forgets them either way.
    void flush(bool force);

    // Closes the log file; later flushes write nowhere until the next initialize.
    void closeFile();

    // The messages accepted since the last flush, in arrival order.
    const std::vector<Log>& pendingMessages() const;

    // The errors and warnings reported since the logger was made, in order.
    const std::vector<Notice>& notices() const;

private:
    std::uint64_t currentGeneration() const;
    void keepMessage(std::int32_t level, std::string text, bool onEveryIsland);

    std::vector<Log> pending;
    std::vector<Notice> reported;
    std::uint32_t maxLevel = 3;
    std::uint32_t frequency = 1;
    std::uint32_t island = 0;
    bool fileInUse = false;
    std::ofstream file;
    // NOTE: weak, because the state owns its logger; a strong link would keep a released
    // state alive.
    std::weak_ptr<Services> linkedState;
};

using LoggerP = std::shared_ptr<Logger>;

}  // namespace evo
