#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace parquo {

// The fill colours of the first fourteen piece types, "#rrggbb": type 1 takes the first,
// type 14 the last.
constexpr std::array<const char*, 14> PieceColourTable{
    "#1ac500", "#539e47", "#004fc5", "#c50024", "#9e4757", "#5f3b00", "#4c4c4c",
    "#785f36", "#ff4b84", "#a349a4", "#ff7f27", "#d5b72b", "#00a2e8", "#7092be",
};

// The pen every piece outline is drawn with.
constexpr const char* OutlineColour = "#d4d4d4";

// The strip's right edge, drawn over the pieces.
constexpr const char* StripEdgeColour = "#c56c00";

// The fill colour of pieces of type `typeNumber`, "#rrggbb": the table's colours for types
// 1 to 14; beyond them colours of their own, their hues a golden angle apart and their
// saturation and brightness in turn, so that no two types share a colour however many
// there are up to 1000. Types below 1 take the first colour.
std::string pieceColour(std::int32_t typeNumber);

}  // namespace parquo
