#pragma once

#include "evo/engine/State.h"
#include "parquo/search/ParquoEvalOp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace parquo::fuzz {

// Runs the engine's initialisation on `data` as the parameter file, with the engine's
// messages silenced; the working folder, a scratch folder, gets a small problem "p.txt"
// for the inputs to name. Answers the initialised state, or nothing.
inline evo::StateP initializeFrom(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        std::ofstream("p.txt") << "size: 5\nwidth: W: 6\nquantity\n1 2\nx 0 2 2 0\ny 0 0 1 1\n"
                                  "2 3\nx 0 1 1 0\ny 0 0 3 3\n";
        return std::filesystem::current_path();
    }();
    std::ofstream(folder / "parameters.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    static std::ostringstream silence;
    silence.str("");
    std::streambuf* const out = std::cout.rdbuf(silence.rdbuf());
    std::streambuf* const err = std::cerr.rdbuf(silence.rdbuf());
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(std::make_shared<ParquoEvalOp>());
    std::string program = "fuzz";
    std::string path = (folder / "parameters.txt").string();
    char* arguments[] = {program.data(), path.data()};
    const bool initialized = state->initialize(2, arguments);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    return initialized ? state : nullptr;
}

}  // namespace parquo::fuzz
