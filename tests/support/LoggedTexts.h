#pragma once

#include "evo/core/Logger.h"
#include "evo/engine/State.h"

#include <cstdint>
#include <string>
#include <vector>

namespace evo::test {

// The texts of the messages the state's logger holds, in arrival order: of every level,
// or of `level` only when one is given.
inline std::vector<std::string> loggedTexts(const StateP& state, std::int32_t level = 0)
{
    std::vector<std::string> texts;
    for (const Logger::Log& message : state->logger()->pendingMessages()) {
        if (level == 0 || message.level == level)
            texts.push_back(message.text);
    }
    return texts;
}

}  // namespace evo::test
