#pragma once

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace evo::test {

// Collects what is written to `stream` (std::cout, std::cerr) for as long as it lives,
// so a test can check the exact text the engine prints.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& watched) : stream(watched), original(watched.rdbuf(captured.rdbuf())) {}
    ~CapturedStream() { stream.rdbuf(original); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // Everything written so far.
    std::string text() const { return captured.str(); }

private:
    std::ostream& stream;
    std::ostringstream captured;
    std::streambuf* original;
};

}  // namespace evo::test
