#include "evo/core/InitError.h"

#include "evo/core/Logger.h"

namespace evo {

void refuseConfiguration(Logger& logger, const std::string& message)
{
    logger.log(1, message);
    throw InitError("");
}

}  // namespace evo
