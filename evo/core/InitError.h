#pragma once

#include <stdexcept>

namespace evo {

// A failure while an engine state initialises, carrying the text to report (often
// empty, when the message was already logged). Only the state's initialisation catches
// it, writes the text to standard error and reports failure.
class InitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace evo
