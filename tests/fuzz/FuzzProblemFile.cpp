// Feeds arbitrary bytes to the problem file reader, and lays out what it accepts.
#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const parquo::Problem problem = parquo::readProblem(in, "fuzz.txt");
        // The plain placement grows with the cube of the pieces; small problems suffice.
        if (problem.pieces.size() <= 200) {
            std::vector<std::int32_t> order(problem.pieces.size());
            std::iota(order.rbegin(), order.rend(), 0);
            parquo::bottomLeftFill(problem, order);
        }
    } catch (const parquo::ProblemFileError&) {
    }
    return 0;
}
