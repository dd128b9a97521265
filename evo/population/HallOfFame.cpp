/*
 * Keeps clones of the best individuals offered, each with the generation it was stored in. offer
 * finds the best of a list with bestOf and writes it into every slot that is empty or that it
 * strictly outranks. apply offers each deme of the state's population. initialize links the state
 * through a weak pointer, and offer and fromXml rely on that link for the generation and the test
 * individual. toXml and fromXml write and read the capacity, the stored entries and their
 * generations.
 */
#include "evo/population/HallOfFame.h"

#include "evo/core/ChildElements.h"
#include "evo/core/Param.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>
#include <variant>

namespace evo {

namespace {

// The best of a non-empty list: scanning from the front, each individual replaces the
// choice so far unless the choice outranks it, so of equal ones the last wins.
const IndividualP& bestOf(const std::vector<IndividualP>& individuals)
{
    auto choice = individuals.begin();
    for (auto later = choice + 1; later != individuals.end(); ++later) {
        // Equal or NaN fitness values never outrank, so the later one is taken. For example, under
        // FitnessMax with values 5, 7, 7, index 1 replaces index 0, then index 2 replaces index 1.
        if (!(*choice)->fitness->outranks(*(*later)->fitness))
            choice = later;
    }
    return *choice;
}

// A count as toXml writes it; 0 when the attribute holds none.
std::uint64_t readCount(pugi::xml_attribute attribute)
{
    const std::optional<ParamValue> count = valueFromText(ParamKind::UnsignedLong, attribute.value());
    return count ? std::get<std::uint64_t>(*count) : 0;
}

}  // namespace

// One slot, stored in generation 0.
HallOfFame::HallOfFame() : entries(1), generations(1, 0) {}

bool HallOfFame::apply(ServicesP state)
{
    for (const DemeP& deme : *state->population())
        offer(deme->individuals());
    return true;
}

bool HallOfFame::initialize(ServicesP state)
{
    owner = state;
    // Keeps the number of slots, so a capacity read by fromXml survives re-initialisation.
    entries.assign(entries.size(), nullptr);
    generations.assign(generations.size(), 0);
    empty = true;
    lastChange = 0;
    return true;
}

void HallOfFame::saveToXml(pugi::xml_node element)
{
    toXml(element);
}

void HallOfFame::loadFromXml(pugi::xml_node element)
{
    fromXml(element);
}

bool HallOfFame::offer(const std::vector<IndividualP>& individuals)
{
    assert(!individuals.empty());
    const IndividualP& candidate = bestOf(individuals);
    const ServicesP state = owner.lock();
    // Without a linked state, stores are recorded as generation 0.
    const std::uint64_t generation = state ? state->generation() : 0;
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        // An empty slot takes the candidate whatever the rest of the hall holds.
        if (entries[slot] && !candidate->fitness->outranks(*entries[slot]->fitness))
            continue;
        entries[slot] = candidate->clone();
        generations[slot] = generation;
        empty = false;
        // Only a strict improvement or a first store moves lastChange; an equally good best
        // offered later leaves it where it was.
        lastChange = generation;
    }
    return true;
}

std::vector<IndividualP> HallOfFame::best() const
{
    return entries;
}

bool HallOfFame::isEmpty() const
{
    return empty;
}

std::uint32_t HallOfFame::capacity() const
{
    return static_cast<std::uint32_t>(entries.size());
}

std::uint64_t HallOfFame::lastChangeGeneration() const
{
    return lastChange;
}

void HallOfFame::toXml(pugi::xml_node element) const
{
    element.set_name("HallOfFame");
    element.append_attribute("size") = std::to_string(entries.size()).c_str();
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        // Empty slots write no child, so an element can have fewer children than its "size".
        if (!entries[slot])
            continue;
        pugi::xml_node child = element.append_child(pugi::node_element);
        entries[slot]->toXml(child);
        // The generation goes onto the individual's own element, after that element is written.
        child.append_attribute("gen") = std::to_string(generations[slot]).c_str();
    }
}

void HallOfFame::fromXml(pugi::xml_node element)
{
    const std::uint64_t size = readCount(element.attribute("size"));
    entries.assign(size, nullptr);
    generations.assign(size, 0);
    // A hall read from XML counts as filled.
    empty = false;
    lastChange = 0;
    const ServicesP state = owner.lock();
    assert(state && state->testIndividual());
    const ChildElements children(element);
    for (std::size_t slot = 0; slot < size; ++slot) {
        const pugi::xml_node child = children[slot];
        generations[slot] = readCount(child.attribute("gen"));
        entries[slot] = state->testIndividual()->clone();
        entries[slot]->fromXml(child);
        // The latest store among the entries read: generations 12 and 30 give 30.
        lastChange = std::max(lastChange, generations[slot]);
    }
}

}  // namespace evo
