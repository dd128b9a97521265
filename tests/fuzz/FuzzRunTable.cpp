// Feeds arbitrary bytes to the reader of the run tables `merge` gathers.
#include "cli/RunTable.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        parquo::readRunTable(in, "fuzz.txt");
    } catch (const parquo::RunTableError&) {
    }
    return 0;
}
