#pragma once

#include "evo/core/Forward.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace evo {

// The quality of one individual as one real number. Whether one fitness is better than
// another is asked only through outranks. Individuals never share a fitness object:
// copies are made with clone.
class Fitness {
public:
    // Whether a fitness of this type with the value `candidate` is strictly better than one
    // with `than`; false for equal values and whenever a NaN is involved. It gives the
    // direction of the values to algorithms that reason about raw values.
    virtual bool isBetter(double candidate, double than) const = 0;

    // Whether this fitness is strictly better than `other`.
    bool outranks(const Fitness& other) const { return isBetter(value(), other.value()); }

    // An independent copy with the same value and current flag.
    virtual FitnessP clone() const = 0;

    // Sets the value; the current flag stays.
    virtual void assign(double value) { quality = value; }

    virtual double value() const { return quality; }

    // Turns the empty `element` into the fitness's element; this base writes nothing.
    virtual void toXml(pugi::xml_node element) const;

    // Takes the value from the text of the element's first attribute, whatever its name
    // (0 when it holds no number), and sets the current flag; an element without
    // attributes clears the flag and keeps the value.
    virtual void fromXml(pugi::xml_node element);

    virtual ~Fitness() = default;

    // Whether the value belongs to the individual's present genotypes.
    bool isCurrent() const { return current; }

    // Clears the current flag, after the genotypes changed.
    void markStale() { current = false; }

    // The element toXml writes, as indented text for log messages.
    std::string toText() const;

protected:
    Fitness() = default;
    Fitness(const Fitness&) = default;
    Fitness& operator=(const Fitness&) = default;

private:
    bool current = true;
    double quality = 0.0;
};

}  // namespace evo
