/*
 * Pins formatReal to six significant digits, with trailing zeros dropped and exponent form from
 * 1e-05 down and from 1e+06 up.
 */
#include "evo/core/FormatReal.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace evo {
namespace {

TEST(FormatReal, WritesSixSignificantDigitsInTheShorterForm)
{
    const std::vector<std::pair<double, std::string>> cases{
        {93.0, "93"},
        {0.1234567, "0.123457"},
        {1234567.0, "1.23457e+06"},
        {123456.0, "123456"},
        {1000000.0, "1e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {static_cast<double>(0.1f), "0.1"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatReal(value), text) << "for " << text;
}

}  // namespace
}  // namespace evo
