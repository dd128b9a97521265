/*
 * Builds, replaces and serialises a deme's individuals. build makes nominalSize new individuals,
 * each with its position equal to its index, and a fresh hall of fame and statistics. put keeps
 * that pairing of index and position when an individual is replaced. toXml writes the hall of fame
 * and then the individuals in order, and fromXml reads them back in the same order.
 */
#include "evo/population/Deme.h"

#include "evo/core/ChildElements.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <string>
#include <utility>

namespace evo {

Deme::Deme() : fame(std::make_shared<HallOfFame>()), stats(std::make_shared<StatCalc>()) {}

bool Deme::build(const ServicesP& state)
{
    members.clear();
    for (std::uint32_t k = 0; k < nominalSize; ++k) {
        auto individual = std::make_shared<Individual>();
        members.push_back(individual);
        // The index of the individual just pushed: 0 for the first of a deme of 3, 2 for the last.
        individual->position = static_cast<std::uint32_t>(members.size() - 1);
        individual->build(state);
    }
    // A rebuilt deme drops the hall of fame and statistics of its earlier run.
    fame = std::make_shared<HallOfFame>();
    fame->initialize(state);
    stats = std::make_shared<StatCalc>();
    stats->initialize(state);
    return true;
}

bool Deme::put(std::uint32_t position, IndividualP individual)
{
    assert(position < members.size());
    individual->position = position;
    members[position] = std::move(individual);
    return true;
}

void Deme::toXml(pugi::xml_node element) const
{
    element.set_name("Deme");
    element.append_attribute("size") = std::to_string(nominalSize).c_str();
    fame->toXml(element.append_child(pugi::node_element));
    for (const IndividualP& individual : members)
        individual->toXml(element.append_child(pugi::node_element));
}

void Deme::fromXml(pugi::xml_node element)
{
    const ChildElements children(element);
    fame->fromXml(children[0]);
    // Child k + 1, because child 0 is the hall of fame; the count follows the individuals held,
    // not the "size" attribute.
    for (std::size_t k = 0; k < members.size(); ++k)
        members[k]->fromXml(children[k + 1]);
}

}  // namespace evo
