#pragma once

#include "evo/core/Forward.h"

#include <stdexcept>
#include <string>

namespace evo {

// A failure while an engine state initialises, carrying the text to report (often
// empty, when the message was already logged). Only the state's initialisation catches
// it, writes the text to standard error and reports failure.
class InitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reports the configuration error `message` through the logger and aborts the initialisation with an
// InitError whose text is empty, since the message is reported already.
[[noreturn]] void refuseConfiguration(Logger& logger, const std::string& message);

}  // namespace evo
