// Feeds arbitrary bytes to the cut-list reader, with and without a resolution, and converts
// what it accepts into a problem file, as convert does.
#include "parquo/files/ProblemImport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::optional<parquo::Problem::CellLength>& resolution :
         {std::optional<parquo::Problem::CellLength>(), std::optional(parquo::Problem::CellLength{1, 1})}) {
        std::istringstream in(text);
        try {
            const parquo::ImportedPieces pieces = parquo::importPieces(in, "fuzz.csv", resolution);
            parquo::CuttingSettings cutting;
            cutting.turning = true;
            cutting.margins = {1, 1, 0, 0};
            parquo::problemFileText(pieces, pieces.stripWidth.value_or(1000), "fuzz.csv", cutting);
        } catch (const parquo::ImportError&) {
        }
    }
    return 0;
}
