// Feeds arbitrary bytes to the result file reader, and lays out every order it accepts
// on a fixed problem of 16 pieces.
#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFile.h"
#include "parquo/layout/BottomLeftFill.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Builds 16 piece types of one piece each in a strip 20 wide, their coordinates taken from the
// type modulo 7 and modulo 5; type 7, for instance, gets every x coordinate 0, and type 5 every y
// coordinate 0.
parquo::Problem sixteenPieces()
{
    std::ostringstream text;
    text << "size: 16\nwidth: W: 20\nquantity\n";
    for (int type = 1; type <= 16; ++type)
        text << type << " 1\nx 0 " << type % 7 << ' ' << type % 7 << " 0\ny 0 0 " << type % 5 << ' ' << type % 5 << '\n';
    std::istringstream in(text.str());
    return parquo::readProblem(in, "sixteen.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the problem is read once and shared by every input.
    static const parquo::Problem problem = sixteenPieces();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        // The piece count, 16, bounds the piece numbers the reader accepts; a ResultFileError ends
        // the input quietly.
        parquo::ResultFileReader reader(in, "fuzz.out", problem.pieces.size());
        while (const std::optional<parquo::StoredOrder> stored = reader.next())
            parquo::bottomLeftFill(problem, stored->order);
    } catch (const parquo::ResultFileError&) {
    }
    return 0;
}
