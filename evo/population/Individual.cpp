/*
 * Builds, copies, compares and serialises an individual. build clones the state's active
 * genotypes, then initialises each one once all are indexed. clone copies every part, so the copy
 * shares no genotype or fitness with the original. toXml and fromXml put the fitness at child 0
 * and the genotypes from child 1 on. fromXml fills only the genotypes already present, which come
 * from build or clone.
 */
#include "evo/population/Individual.h"

#include "evo/core/Services.h"
#include "evo/core/XmlText.h"

namespace evo {

Individual::Individual(const ServicesP& state)
{
    build(state);
}

bool Individual::build(const ServicesP& state)
{
    owner = state;
    genotypes.clear();
    for (const GenotypeP& active : state->genotypes()) {
        GenotypeP own = active->clone();
        // The genotype's place in this individual's list: 0 for the first active genotype.
        own->setIndex(static_cast<std::uint32_t>(genotypes.size()));
        genotypes.push_back(std::move(own));
    }
    for (const GenotypeP& genotype : genotypes)
        genotype->initialize(state);
    return true;
}

IndividualP Individual::clone() const
{
    auto copy = std::make_shared<Individual>();
    copy->owner = owner;
    // The copy of an unevaluated individual also has no fitness.
    if (fitness)
        copy->fitness = fitness->clone();
    copy->genotypes.reserve(genotypes.size());
    for (const GenotypeP& genotype : genotypes)
        copy->genotypes.push_back(genotype->clone());
    copy->position = position;
    return copy;
}

void Individual::toXml(pugi::xml_node element) const
{
    element.set_name("Individual");
    element.append_attribute("size") = std::to_string(genotypes.size()).c_str();
    pugi::xml_node fitnessElement = element.append_child(pugi::node_element);
    if (fitness)
        fitness->toXml(fitnessElement);
    else
        fitnessElement.set_name("Fitness");
    for (const GenotypeP& genotype : genotypes)
        genotype->toXml(element.append_child(pugi::node_element));
}

void Individual::fromXml(pugi::xml_node element)
{
    // An existing fitness is reused. Without a live state or a prototype, the fitness stays empty
    // and child 0 is skipped.
    if (!fitness) {
        const ServicesP state = owner.lock();
        if (const FitnessP prototype = state ? state->fitnessPrototype() : nullptr)
            fitness = prototype->clone();
    }
    // Only element children count; text and comment nodes would shift the indices away from those
    // toXml writes.
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element)
            children.push_back(child);
    }
    // A missing child becomes a null node. For the fitness that means no attribute, so its current
    // flag is cleared.
    const auto childAt = [&](std::size_t k) { return k < children.size() ? children[k] : pugi::xml_node(); };
    if (fitness)
        fitness->fromXml(childAt(0));
    for (std::size_t k = 0; k < genotypes.size(); ++k)
        genotypes[k]->fromXml(childAt(k + 1));
}

bool Individual::sameGenotypes(const Individual& other) const
{
    // Individuals with different numbers of genotypes never match.
    if (other.genotypes.size() != genotypes.size())
        return false;
    for (std::size_t k = 0; k < genotypes.size(); ++k) {
        if (!genotypes[k]->sameValue(*other.genotypes[k]))
            return false;
    }
    return true;
}

std::string Individual::toText() const
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child(pugi::node_element);
    toXml(element);
    return xmlText(element);
}

}  // namespace evo
