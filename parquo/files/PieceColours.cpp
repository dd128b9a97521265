#include "parquo/files/PieceColours.h"

#include <cmath>
#include <cstdio>

namespace parquo {

namespace {

// "#rrggbb" of the colour of hue `hue` (degrees), saturation and value (0 to 1).
std::string hsvColour(double hue, double saturation, double value)
{
    const double chroma = value * saturation;
    const double sector = hue / 60.0;
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    switch (static_cast<int>(sector) % 6) {
    case 0: red = chroma; green = second; break;
    case 1: red = second; green = chroma; break;
    case 2: green = chroma; blue = second; break;
    case 3: green = second; blue = chroma; break;
    case 4: red = second; blue = chroma; break;
    default: red = chroma; blue = second; break;
    }
    const double lift = value - chroma;
    const auto channel = [lift](double part) { return static_cast<int>(std::lround((part + lift) * 255.0)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(red), channel(green), channel(blue));
    return text;
}

}  // namespace

std::string pieceColour(std::int32_t typeNumber)
{
    if (typeNumber < 1)
        return PieceColourTable.front();
    if (static_cast<std::size_t>(typeNumber) <= PieceColourTable.size())
        return PieceColourTable[static_cast<std::size_t>(typeNumber - 1)];
    // NOTE: successive hues a golden angle apart never meet; three saturations and three
    // values in turn keep the hues that come close apart all the same.
    constexpr double GoldenAngle = 137.50776405003785;
    constexpr double Saturations[] = {0.75, 0.95, 0.55};
    constexpr double Values[] = {0.85, 0.6, 0.97};
    const auto k = static_cast<std::uint32_t>(typeNumber) - static_cast<std::uint32_t>(PieceColourTable.size()) - 1;
    const double hue = std::fmod(23.0 + GoldenAngle * static_cast<double>(k), 360.0);
    return hsvColour(hue, Saturations[k % 3], Values[(k / 3) % 3]);
}

}  // namespace parquo
