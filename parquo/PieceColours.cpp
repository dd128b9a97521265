/*
 * Picks a fill colour from the table by type number, repeating every fourteen types.
 */
#include "parquo/PieceColours.h"

namespace parquo {

const char* pieceColour(std::int32_t typeNumber)
{
    if (typeNumber < 1)
        return PieceColourTable.front();
    return PieceColourTable[static_cast<std::size_t>(typeNumber - 1) % PieceColourTable.size()];
}

}  // namespace parquo
