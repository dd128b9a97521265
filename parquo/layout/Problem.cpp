#include "parquo/layout/Problem.h"

#include <algorithm>

namespace parquo {

bool Problem::mayTurn(std::size_t piece) const
{
    const parquo_graphics::Polygon& shape = pieces[piece];
    return turning && shape.width != shape.height && fixedTypes.count(shape.id) == 0
           && std::max(shape.width, shape.height) <= usableWidth();
}

bool Problem::mustTurn(std::size_t piece) const
{
    const parquo_graphics::Polygon& shape = pieces[piece];
    return turning && shape.width > usableWidth() && shape.height <= usableWidth()
           && fixedTypes.count(shape.id) == 0;
}

std::size_t Problem::orderLength() const
{
    std::size_t length = pieces.size();
    if (turning) {
        for (std::size_t piece = 0; piece < pieces.size(); ++piece)
            length += mayTurn(piece) ? 1 : 0;
    }
    return length;
}

bool Problem::hasWorkshopSettings() const
{
    return turning || kerf > 0 || margins.left > 0 || margins.right > 0 || margins.start > 0 || margins.end > 0;
}

namespace {

// The decimal digits of `magnitude`.
std::string digitsOf(unsigned __int128 magnitude)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    return digits;
}

// The whole number of the decimal `digits` divided by 10 to the power `decimals`, with no
// trailing zeros after the point and a minus when `negative`.
std::string decimalText(bool negative, std::string digits, std::size_t decimals)
{
    if (digits.size() <= decimals)
        digits.insert(digits.begin(), decimals + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - decimals);
    std::string fraction = digits.substr(digits.size() - decimals);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace

std::string lengthInUnit(std::int64_t cells, const Problem::CellLength& length)
{
    // NOTE: in 128 bits, so that no length of a problem and no cell length can wrap.
    const __int128 scaled = static_cast<__int128>(cells) * length.digits;
    const bool negative = scaled < 0;
    const unsigned __int128 magnitude =
        negative ? static_cast<unsigned __int128>(-scaled) : static_cast<unsigned __int128>(scaled);
    return decimalText(negative, digitsOf(magnitude), static_cast<std::size_t>(length.decimals));
}

std::string areaInUnit(std::int64_t cells, const Problem::CellLength& length)
{
    // NOTE: cells times the cell's digits fits 128 bits; times them again it may not, so the
    // second product is taken in two parts, below and above 10^18, and its digits joined.
    constexpr std::uint64_t Split = 1'000'000'000'000'000'000ULL;
    const bool negative = cells < 0;
    const auto digits = static_cast<std::uint64_t>(length.digits);
    const __int128 magnitude = negative ? -static_cast<__int128>(cells) : cells;
    const unsigned __int128 once = static_cast<unsigned __int128>(magnitude) * digits;
    const unsigned __int128 low = (once % Split) * digits;
    const unsigned __int128 high = (once / Split) * digits + low / Split;
    const std::string lowDigits = digitsOf(low % Split);
    const std::string all = high > 0 ? digitsOf(high) + std::string(18 - lowDigits.size(), '0') + lowDigits : lowDigits;
    return decimalText(negative, all, 2 * static_cast<std::size_t>(length.decimals));
}

std::string lengthText(std::int64_t cells, const Problem& problem)
{
    return lengthInUnit(cells, problem.cellLength) + (problem.unit.empty() ? std::string() : ' ' + problem.unit);
}

const std::string& Problem::nameOf(std::int32_t type) const
{
    static const std::string none;
    const auto found = typeNames.find(type);
    return found == typeNames.end() ? none : found->second;
}

}  // namespace parquo
