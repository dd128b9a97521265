/*
 * Logs the refusal, then aborts initialisation with an empty InitError.
 */
#include "evo/core/InitError.h"

#include "evo/core/Logger.h"

namespace evo {

void refuseConfiguration(Logger& logger, const std::string& message)
{
    logger.error(message);
    throw InitError("");
}

}  // namespace evo
