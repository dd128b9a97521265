#include "parquo/PieceColours.h"

namespace parquo {

const char* pieceColour(std::int32_t typeNumber)
{
    // Wider arithmetic, so the lowest type number cannot overflow when 1 is taken off.
    const std::int64_t count = static_cast<std::int64_t>(PieceColourTable.size());
    const std::int64_t index = ((static_cast<std::int64_t>(typeNumber) - 1) % count + count) % count;
    return PieceColourTable[static_cast<std::size_t>(index)];
}

}  // namespace parquo
