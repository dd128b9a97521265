/*
 * Saves and restores a run's position as a parameter document. save records the run's mark in the
 * bookkeeping parameters, copies the algorithm and genotype elements, dumps the modified
 * parameters and appends the population. load first checks the saved population's shape against
 * the population built from the parameters, then reads it in and checks every genotype read. The
 * anonymous helpers name the first mismatch they find; load throws it as an InitError, so a
 * damaged file stops the start-up. readParameters must come before save or load, which use the
 * file name and saved generation it takes.
 */
#include "evo/engine/Milestone.h"

#include "evo/core/ChildElements.h"
#include "evo/core/EvolutionContext.h"
#include "evo/core/InitError.h"
#include "evo/core/Registry.h"
#include "evo/core/XmlFile.h"
#include "evo/genotype/Genotype.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace evo {

namespace {

// Why the hall of fame `hall`, as a milestone holds it, cannot be read: it must be there
// and name from 1 to as many entries as it holds.
std::optional<std::string> hallDamage(pugi::xml_node hall, const std::string& owner)
{
    if (!hall || std::string(hall.name()) != "HallOfFame")
        return owner + " has no hall of fame";
    // A missing "size" attribute gives empty text, which valueFromText turns down like any text
    // that is not an unsigned number.
    const std::optional<ParamValue> size = valueFromText(ParamKind::UnsignedLong, hall.attribute("size").value());
    const std::size_t held = ChildElements(hall).size();
    // The size must lie from 1 to the number of child elements: size 3 with 2 entries is refused,
    // while size 2 with 3 entries passes.
    if (!size || std::get<std::uint64_t>(*size) < 1 || std::get<std::uint64_t>(*size) > held)
        return "the hall of fame of " + owner + " names " + std::string(hall.attribute("size").value())
               + " entries but holds " + std::to_string(held);
    return std::nullopt;
}

// Why the saved population `saved` cannot be read into `population`, as built from the
// parameters: it must hold a hall of fame, then one deme for each deme built, each with
// its hall of fame and an individual for each of the deme's individuals.
std::optional<std::string> populationDamage(pugi::xml_node saved, const Population& population)
{
    // Child 0 is the population's hall of fame, and deme i of the population stands at child i+1.
    const ChildElements demes(saved);
    if (std::optional<std::string> damage = hallDamage(demes[0], "the population"))
        return damage;
    for (std::size_t i = 0; i < population.size(); ++i) {
        const std::string name = "deme " + std::to_string(i + 1);
        const pugi::xml_node deme = demes[i + 1];
        // A deme element that is missing or has another name ends the check, naming how many demes
        // the file holds.
        if (!deme || std::string(deme.name()) != "Deme")
            return "the population holds " + std::to_string(demes.size() - 1) + " demes, the parameters ask for "
                   + std::to_string(population.size());
        const ChildElements members(deme);
        if (std::optional<std::string> damage = hallDamage(members[0], name))
            return damage;
        // members holds at least the deme's hall of fame, which hallDamage accepted, so this does
        // not wrap either.
        const std::size_t individuals = members.size() - 1;
        // Only too few individuals are refused; a deme holding more than the parameters ask for
        // passes this check.
        if (individuals < population[i]->size())
            return name + " holds " + std::to_string(individuals) + " individuals, the parameters ask for "
                   + std::to_string(population[i]->size());
    }
    return std::nullopt;
}

}  // namespace

void Milestone::declareParameters(Registry& registry)
{
    registry.declare("milestone.interval", std::uint32_t{0}, ParamKind::UnsignedInt,
                     "milestone saving interval in generations; 0: save only at the end (default: 0)");
    registry.declare("milestone.filename", std::string("milestone.txt"), ParamKind::Text,
                     "milestone file (if stated) stores all the population (default: none)");
    registry.declare("milestone.generation_", std::uint64_t{0}, ParamKind::UnsignedLong, "");
    registry.declare("milestone.elapsedtime_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
}

void Milestone::readParameters(const Registry& registry, pugi::xml_node parameterRoot)
{
    interval = registry.read<std::uint32_t>("milestone.interval");
    file = registry.read<std::string>("milestone.filename");
    // The declared default "milestone.txt" alone never turns saving on; the file must set a name
    // itself.
    saves = registry.isOverridden("milestone.filename") && !file.empty();
    // Loading needs both the saved generation set and a Population element, so a parameter dump or
    // a hand-written file that sets only the generation resumes nothing.
    loads = registry.isOverridden("milestone.generation_") && parameterRoot.child("Population");
    savedGeneration = registry.read<std::uint64_t>("milestone.generation_");
    savedSeconds = registry.read<std::uint32_t>("milestone.elapsedtime_");
}

bool Milestone::save(Registry& registry, pugi::xml_node parameterRoot, const Population& population,
                     const Mark& mark) const
{
    // The mark goes into the registry first, so dumpModified below writes it with the other
    // modified parameters.
    registry.modify("milestone.generation_", mark.generation);
    registry.modify("milestone.elapsedtime_", mark.elapsedSeconds);
    registry.modify("batch.remaining_", mark.remaining);
    if (mark.batchLogFile)
        registry.modify("batch.logfile_", *mark.batchLogFile);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EVO");
    // ctime_r writes into this buffer, which is larger than the 26 bytes the call needs.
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
        // The next sibling is taken before removal, since a removed entry no longer leads to the
        // rest of the list.
        const pugi::xml_node next = entry.next_sibling();
        if (std::string(entry.text().get()).empty())
            registryElement.remove_child(entry);
        entry = next;
    }
    population.toXml(root.append_child(pugi::node_element));
    // saveXml writes a temporary file beside the target and renames it into place, so a failed
    // save leaves the previous milestone whole.
    return saveXml(document, file);
}

void Milestone::load(pugi::xml_node parameterRoot, const std::string& fileName, Population& population,
                     EvolutionContext& context) const
{
    const pugi::xml_node saved = parameterRoot.child("Population");
    if (const std::optional<std::string> damage = populationDamage(saved, population))
        throw InitError("Error: " + fileName + ": the milestone cannot be resumed: " + *damage + "!");
    // The population is read only after the shape check passed, so fromXml meets the hall of fame,
    // demes and individuals it expects.
    population.fromXml(saved);
    // The operators and the evaluator would run out of bounds on a genotype a damaged
    // milestone gave, so the milestone is refused instead.
    const auto consistent = [](const IndividualP& individual) {
        return !individual || std::all_of(individual->genotypes.begin(), individual->genotypes.end(),
                                           [](const GenotypeP& genotype) { return genotype->isConsistent(); });
    };
    // The individuals checked are the population's hall of fame, then each deme's members and each
    // deme's hall of fame.
    std::vector<IndividualP> read = population.hallOfFame()->best();
    for (const DemeP& deme : population.demes()) {
        read.insert(read.end(), deme->begin(), deme->end());
        const std::vector<IndividualP> fame = deme->hallOfFame()->best();
        read.insert(read.end(), fame.begin(), fame.end());
    }
    if (!std::all_of(read.begin(), read.end(), consistent))
        throw InitError("Error: " + fileName + ": the milestone holds an individual whose genotype its operators cannot use!");
    // The generation is taken only after every check passed; a refused milestone throws before it
    // reaches the context.
    context.generation = savedGeneration;
}

}  // namespace evo
