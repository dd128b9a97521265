#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Operator.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace evo {

// The best individuals seen so far in one deme or in the whole population, kept as
// copies that later changes to the offered individuals do not reach. A hall has one entry;
// only a hall read from XML can have more, and then every entry is compared with the best
// of each offer. An entry changes only when an offered individual strictly outranks it, so
// of equally good individuals the one stored first stays.
class HallOfFame : public Operator {
public:
    // One empty entry.
    HallOfFame();

    // Offers every deme of the state's population, in order. True.
    bool apply(ServicesP state) override;

    // Keeps the state and empties every entry. True.
    bool initialize(ServicesP state) override;

    // As toXml, for a milestone.
    void saveToXml(pugi::xml_node element) override;

    // As fromXml, for a milestone.
    void loadFromXml(pugi::xml_node element) override;

    // Stores a clone of the best of `individuals` (of equal ones the last) with the current
    // generation in every entry that is still empty or that the best strictly outranks. The
    // list may not be empty and every individual must have a fitness. True.
    bool offer(const std::vector<IndividualP>& individuals);

    // The entries in slot order; empty pointers until the first offer.
    std::vector<IndividualP> best() const;

    // Whether nothing was stored or read yet.
    bool isEmpty() const;

    // The number of entries.
    std::uint32_t capacity() const;

    // The generation of the most recent store; the stagnation test counts from it.
    std::uint64_t lastChangeGeneration() const;

    // Turns the empty `element` into "HallOfFame" with attribute "size" (the capacity) and
    // one "Individual" per stored entry, carrying the generation of its store in "gen".
    void toXml(pugi::xml_node element) const;

    // Reads what toXml writes: the capacity from "size", then each entry as a clone of the
    // state's test individual that reads its child, with its "gen". Needs a state with a
    // test individual, linked by initialize.
    void fromXml(pugi::xml_node element);

private:
    bool empty = true;
    // NOTE: weak, because the state owns the population that owns every hall of fame.
    std::weak_ptr<Services> owner;
    std::uint64_t lastChange = 0;
    std::vector<IndividualP> entries;
    std::vector<std::uint64_t> generations;
};

}  // namespace evo
