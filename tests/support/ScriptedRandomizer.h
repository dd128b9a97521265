#pragma once

#include "evo/core/Randomizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace evo::test {

// A random source whose draws a test writes down in advance, so an operator's result can
// be worked out by hand. It records every call ("index(8)", "int(2, 7)", "real") so the
// test can check the ranges asked for, and flags a scripted draw outside its range.
class ScriptedRandomizer : public evo::Randomizer {
public:
    explicit ScriptedRandomizer(std::vector<std::int32_t> scriptedDraws, std::vector<double> scriptedReals = {})
        : draws(scriptedDraws.begin(), scriptedDraws.end()), reals(scriptedReals.begin(), scriptedReals.end())
    {
    }

    std::int32_t uniformIndex(std::int32_t n) override
    {
        calls.push_back("index(" + std::to_string(n) + ")");
        const std::int32_t draw = nextDraw();
        if (n > 0) {
            EXPECT_TRUE(draw >= 0 && draw < n) << "scripted draw " << draw << " for " << calls.back();
        }
        return draw;
    }

    std::int32_t uniformInt(std::int32_t low, std::int32_t high) override
    {
        calls.push_back("int(" + std::to_string(low) + ", " + std::to_string(high) + ")");
        const std::int32_t draw = nextDraw();
        EXPECT_TRUE(draw >= low && draw <= high) << "scripted draw " << draw << " for " << calls.back();
        return draw;
    }

    double uniformReal() override
    {
        calls.push_back("real");
        if (reals.empty()) {
            ADD_FAILURE() << "no scripted real left";
            return 0.0;
        }
        const double draw = reals.front();
        reals.pop_front();
        return draw;
    }

    // Whether every scripted draw was used.
    bool exhausted() const { return draws.empty() && reals.empty(); }

    std::vector<std::string> calls;

private:
    std::int32_t nextDraw()
    {
        if (draws.empty()) {
            ADD_FAILURE() << "no scripted draw left for " << calls.back();
            return 0;
        }
        const std::int32_t draw = draws.front();
        draws.pop_front();
        return draw;
    }

    std::deque<std::int32_t> draws;
    std::deque<double> reals;
};

// A scripted random source, shared.
inline std::shared_ptr<ScriptedRandomizer> scripted(std::vector<std::int32_t> draws, std::vector<double> reals = {})
{
    return std::make_shared<ScriptedRandomizer>(std::move(draws), std::move(reals));
}

}  // namespace evo::test
