#include "parquo/layout/DualFeasibleFunction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace parquo {
namespace {

using Family = DualFeasibleFunction::Family;

// Every family with every parameter it takes on a capacity `c`: k from 1 to 2c for the
// families of steps, t from 1 to c/2 for the others.
std::vector<DualFeasibleFunction> everyFunction(std::int64_t c)
{
    std::vector<DualFeasibleFunction> functions;
    for (const Family family : {Family::Steps, Family::Threshold, Family::Count, Family::EvenCount}) {
        const bool steps = family == Family::Steps || family == Family::EvenCount;
        for (std::int64_t parameter = 1; parameter <= (steps ? 2 * c : c / 2); ++parameter)
            functions.push_back({family, c, parameter});
    }
    return functions;
}

std::string nameOf(const DualFeasibleFunction& f)
{
    const char* const names[] = {"steps", "threshold", "count", "even count"};
    return std::string(names[static_cast<int>(f.family)]) + " of capacity " + std::to_string(f.capacity) + " with "
           + std::to_string(f.parameter);
}

// Calls `visit` with every multiset of lengths from 1 to `most` summing to at most
// `room`, as the sum of its lengths mapped by `f`.
void forEveryFit(const DualFeasibleFunction& f, std::int64_t room, std::int64_t most, std::int64_t mapped,
                 const std::function<void(std::int64_t)>& visit)
{
    visit(mapped);
    for (std::int64_t length = std::min(room, most); length >= 1; --length)
        forEveryFit(f, room - length, length, mapped + f(length), visit);
}

// A function that let lengths which fit side by side map to more than the capacity would
// give a bound above some layout. Every way of filling capacities up to 16 is tried.
TEST(DualFeasibleFunction, LengthsThatFitSideBySideFitMapped)
{
    for (std::int64_t c = 1; c <= 16; ++c) {
        for (const DualFeasibleFunction& f : everyFunction(c)) {
            SCOPED_TRACE(nameOf(f));
            const std::int64_t full = f(c);
            bool fits = true;
            forEveryFit(f, c, c, 0, [&](std::int64_t mapped) { fits = fits && mapped <= full; });
            EXPECT_TRUE(fits);
        }
    }
}

// The bounds on heights bisect over the height, which is sound only if no family maps a
// longer length lower; and a length of 0 is no piece.
TEST(DualFeasibleFunction, MapsNothingToNothingAndLongerNoLower)
{
    for (std::int64_t c = 1; c <= 40; ++c) {
        for (const DualFeasibleFunction& f : everyFunction(c)) {
            SCOPED_TRACE(nameOf(f));
            EXPECT_EQ(f(0), 0);
            for (std::int64_t length = 1; length <= c; ++length)
                ASSERT_LE(f(length - 1), f(length)) << "length " << length;
        }
    }
}

// Values worked by hand from the papers' definitions, on a capacity of 10.
TEST(DualFeasibleFunction, MapsKnownLengths)
{
    const struct {
        const char* name;
        DualFeasibleFunction f;
        std::vector<std::int64_t> values;  // of the lengths 0 to 10
    } cases[] = {
        // u^(1): above half the whole (1 * 10), half stays half, below half nothing.
        {"steps, k 1", {Family::Steps, 10, 1}, {0, 0, 0, 0, 0, 5, 10, 10, 10, 10, 10}},
        // u^(2), times 2 * 10: (0, 1/3) nothing, (1/3, 2/3) half, (2/3, 1] all.
        {"steps, k 2", {Family::Steps, 10, 2}, {0, 0, 0, 0, 10, 10, 10, 20, 20, 20, 20}},
        // u^(4), times 4 * 10: lengths of 2, 4, 6, 8 are whole steps of 10/5 and keep their size.
        {"steps, k 4", {Family::Steps, 10, 4}, {0, 0, 8, 10, 16, 20, 24, 30, 32, 40, 40}},
        {"threshold 3", {Family::Threshold, 10, 3}, {0, 0, 0, 3, 4, 5, 6, 7, 10, 10, 10}},
        {"threshold 5", {Family::Threshold, 10, 5}, {0, 0, 0, 0, 0, 5, 10, 10, 10, 10, 10}},
        // Three lengths of 3 fit 10; above half, a length leaves room for (10 - x) / 3.
        {"count 3", {Family::Count, 10, 3}, {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3}},
        {"even count 3", {Family::EvenCount, 10, 3}, {0, 0, 0, 2, 2, 3, 4, 4, 6, 6, 6}},
        {"even count 2", {Family::EvenCount, 10, 2}, {0, 0, 2, 2, 4, 5, 6, 8, 8, 10, 10}},
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> values;
        for (std::int64_t length = 0; length <= 10; ++length)
            values.push_back(c.f(length));
        EXPECT_EQ(values, c.values) << c.name;
    }
}

}  // namespace
}  // namespace parquo
