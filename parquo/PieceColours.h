#pragma once

#include <array>
#include <cstdint>

namespace parquo {

// The fill colours of piece types, "#rrggbb": type 1 takes the first, type 14 the last,
// type 15 the first again, so every copy of a type and every type fourteen apart share
// one colour.
constexpr std::array<const char*, 14> PieceColourTable{
    "#1ac500", "#539e47", "#004fc5", "#c50024", "#9e4757", "#5f3b00", "#4c4c4c",
    "#785f36", "#ff4b84", "#a349a4", "#ff7f27", "#d5b72b", "#00a2e8", "#7092be",
};

// The pen every piece outline is drawn with.
constexpr const char* OutlineColour = "#d4d4d4";

// The strip's right edge, drawn over the pieces.
constexpr const char* StripEdgeColour = "#c56c00";

// The fill colour of pieces of type `typeNumber`: the table's colours in turn from type 1
// on; types below 1 take the first colour.
const char* pieceColour(std::int32_t typeNumber);

}  // namespace parquo
