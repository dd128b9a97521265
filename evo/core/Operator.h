#pragma once

#include "evo/core/Forward.h"

#include <pugixml.hpp>

#include <memory>

namespace evo {

// A step the engine calls once per generation without knowing what it does: user
// operators of the embedding program, termination, migration, hall of fame, statistics.
class Operator {
public:
    // Performs the step; the engine never examines the result.
    virtual bool apply(ServicesP state) = 0;

    // Whether the run must end at once, asked between evaluations within a generation: true
    // once a limit the operator watches has passed (a time, a request from outside), so
    // that its next apply stops the run.
    virtual bool stopsNow(ServicesP) { return false; }

    // Prepares the operator from its parameters; true when it is to be applied.
    virtual bool initialize(ServicesP) { return true; }

    // Declares the operator's parameters before the parameter file is read.
    virtual void declareParameters(ServicesP) {}

    // Writes what the operator keeps into `element`, for a milestone.
    virtual void saveToXml(pugi::xml_node) {}

    // Takes back what saveToXml wrote.
    virtual void loadFromXml(pugi::xml_node) {}

    virtual ~Operator() = default;
};

}  // namespace evo
