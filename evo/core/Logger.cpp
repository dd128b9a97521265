#include "evo/core/Logger.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace evo {

void writeLine(std::ostream& stream, const std::string& text)
{
    // NOTE: one write for the text and its line end, so that the lines of runs made at
    // once on several threads never run into each other.
    stream << (text + '\n') << std::flush;
}

void Logger::declareParameters(ServicesP state)
{
    const RegistryP registry = state->registry();
    registry->declare("log.level", std::uint32_t{3}, ParamKind::UnsignedInt,
                      "log level; valid values are 1 (minimal) to 5 (verbose) (default: 3)");
    registry->declare("log.filename", std::string(), ParamKind::Text, "log filename (default: none)");
    registry->declare("log.frequency", std::uint32_t{1}, ParamKind::UnsignedInt,
                      "log only every 'frequency' generations (default: 1)");
}

bool Logger::initialize(ServicesP state)
{
    closeFile();
    const RegistryP registry = state->registry();
    maxLevel = registry->read<std::uint32_t>("log.level");
    frequency = std::max(registry->read<std::uint32_t>("log.frequency"), std::uint32_t{1});
    std::string fileName = registry->read<std::string>("log.filename");
    // An empty name, as a parameter dump gives it, asks for no file.
    if (registry->isOverridden("log.filename") && !fileName.empty()) {
        if (island > 0)
            fileName += std::to_string(island);
        file.open(fileName, std::ios::out | std::ios::trunc);
        if (!file.is_open())
            throw InitError("Error: can't open logfile (" + fileName + ")");
        fileInUse = true;
    }
    linkedState = state;
    return true;
}

void Logger::setIsland(std::uint32_t rank)
{
    island = rank;
}

bool Logger::accepts(std::int32_t level) const
{
    return std::int64_t{level} <= std::int64_t{maxLevel};
}

std::uint32_t Logger::threshold() const
{
    return maxLevel;
}

void Logger::log(std::int32_t level, std::string text)
{
    keepMessage(level, std::move(text), false);
}

void Logger::error(std::string text)
{
    reported.push_back({Notice::Kind::Error, text});
    keepMessage(1, std::move(text), true);
}

void Logger::warning(std::string text)
{
    reported.push_back({Notice::Kind::Warning, text});
    keepMessage(1, std::move(text), false);
}

// Keeps and echoes `text` when the threshold admits `level`; on an island other than 0 it
// is echoed only when it is to be heard from every island.
void Logger::keepMessage(std::int32_t level, std::string text, bool onEveryIsland)
{
    if (!accepts(level))
        return;
    const std::int32_t kept = std::clamp(level, 0, 5);
    const bool echoed = kept == 1 || currentGeneration() % frequency == 0;
    if (echoed && (island == 0 || onEveryIsland))
        writeLine(std::cout, text);
    pending.push_back({kept, std::move(text)});
}

void Logger::report(std::ostream& stream, const std::string& text, Notice::Kind kind)
{
    if (island == 0 || kind == Notice::Kind::Error)
        writeLine(stream, text);
    if (!text.empty())
        reported.push_back({kind, text});
}

void Logger::flush(bool force)
{
    const std::uint64_t generation = currentGeneration();
    if (fileInUse && (force || generation <= 1 || generation % frequency == 0)) {
        std::string buffer;
        for (const Log& message : pending) {
            buffer += message.text;
            buffer += '\n';
        }
        file.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    }
    pending.clear();
}

void Logger::closeFile()
{
    if (file.is_open())
        file.close();
    fileInUse = false;
}

const std::vector<Logger::Log>& Logger::pendingMessages() const
{
    return pending;
}

const std::vector<Logger::Notice>& Logger::notices() const
{
    return reported;
}

// Before initialize links a state, and after the state is gone, messages count as part of
// the initialisation: generation 0.
std::uint64_t Logger::currentGeneration() const
{
    const ServicesP linked = linkedState.lock();
    return linked ? linked->generation() : 0;
}

}  // namespace evo
