#include "evo/engine/Milestone.h"

#include "evo/core/EvolutionContext.h"
#include "evo/core/InitError.h"
#include "evo/core/Registry.h"
#include "evo/core/XmlFile.h"
#include "evo/genotype/Genotype.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"

#include <algorithm>
#include <vector>

namespace evo {

void Milestone::declareParameters(Registry& registry)
{
    registry.declare("milestone.interval", std::uint32_t{0}, ParamKind::UnsignedInt,
                     "milestone saving interval in generations; 0: save only at the end (default: 0)");
    registry.declare("milestone.filename", std::string("milestone.txt"), ParamKind::Text,
                     "milestone file (if stated) stores all the population (default: none)");
    registry.declare("milestone.generation_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    registry.declare("milestone.elapsedtime_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
}

void Milestone::readParameters(const Registry& registry)
{
    saves = registry.isOverridden("milestone.filename");
    interval = registry.read<std::uint32_t>("milestone.interval");
    file = registry.read<std::string>("milestone.filename");
    loads = registry.isOverridden("milestone.generation_");
    savedGeneration = registry.read<std::uint32_t>("milestone.generation_");
    savedSeconds = registry.read<std::uint32_t>("milestone.elapsedtime_");
}

void Milestone::save(Registry& registry, pugi::xml_node parameterRoot, const Population& population,
                     const Mark& mark) const
{
    registry.modify("milestone.generation_", mark.generation);
    registry.modify("milestone.elapsedtime_", mark.elapsedSeconds);
    registry.modify("batch.remaining_", mark.remaining);
    if (mark.batchLogFile)
        registry.modify("batch.logfile_", *mark.batchLogFile);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EVO");
    char savedAt[64] = {};
    root.append_attribute("milestone") = ctime_r(&mark.measuredAt, savedAt);
    if (const pugi::xml_node algorithm = parameterRoot.child("Algorithm"))
        root.append_copy(algorithm);
    if (const pugi::xml_node genotype = parameterRoot.child("Genotype"))
        root.append_copy(genotype);
    pugi::xml_node registryElement = root.append_child("Registry");
    registry.dumpModified(registryElement);
    // An entry without text cannot be read back, so an empty value is left out.
    for (pugi::xml_node entry = registryElement.first_child(); entry;) {
        const pugi::xml_node next = entry.next_sibling();
        if (std::string(entry.text().get()).empty())
            registryElement.remove_child(entry);
        entry = next;
    }
    population.toXml(root.append_child(pugi::node_element));
    saveXml(document, file);
}

void Milestone::load(pugi::xml_node parameterRoot, Population& population, EvolutionContext& context) const
{
    population.fromXml(parameterRoot.child("Population"));
    // The operators and the evaluator would run out of bounds on a genotype a damaged
    // milestone gave, so the milestone is refused instead.
    const auto consistent = [](const IndividualP& individual) {
        return !individual || std::all_of(individual->genotypes.begin(), individual->genotypes.end(),
                                           [](const GenotypeP& genotype) { return genotype->isConsistent(); });
    };
    std::vector<IndividualP> read = population.hallOfFame()->best();
    for (const DemeP& deme : population.demes()) {
        read.insert(read.end(), deme->begin(), deme->end());
        const std::vector<IndividualP> fame = deme->hallOfFame()->best();
        read.insert(read.end(), fame.begin(), fame.end());
    }
    if (!std::all_of(read.begin(), read.end(), consistent))
        throw InitError("Error: the milestone holds an individual whose genotype its operators cannot use!");
    context.generation = savedGeneration;
}

}  // namespace evo
