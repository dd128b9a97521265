/*
 * Turns individuals into text and back for exchange between islands. pack writes each individual's
 * XML inside a "Packed" element and stores its fitness bits as a decimal integer. unpack parses
 * the text and clones the state's test individual for each "Packed" element. It then reads that
 * element's XML into the clone and replaces the fitness value with the exact bits.
 */
#include "evo/population/PackedIndividuals.h"

#include "evo/core/Services.h"
#include "evo/population/Individual.h"

#include <pugixml.hpp>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace evo {

namespace {

// The bits of `value` as a decimal number: exact, and read alike in every locale.
std::string bitsOf(double value)
{
    std::uint64_t bits = 0;
    // The 8 bytes of the double, read as an unsigned integer: 1.0 becomes 4607182418800017408.
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

double valueOfBits(const char* text)
{
    // The inverse of bitsOf: base 10, and the same 8 bytes copied back.
    const std::uint64_t bits = std::strtoull(text, nullptr, 10);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::string packIndividuals(const std::vector<IndividualP>& individuals)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Individuals");
    for (const IndividualP& individual : individuals) {
        assert(individual->fitness);
        pugi::xml_node packed = root.append_child("Packed");
        packed.append_attribute("fitness") = bitsOf(individual->fitness->value()).c_str();
        individual->toXml(packed.append_child(pugi::node_element));
    }
    std::ostringstream text;
    // Raw output with no indentation or declaration keeps the text short.
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

std::vector<IndividualP> unpackIndividuals(const std::string& text, const ServicesP& state)
{
    pugi::xml_document document;
    [[maybe_unused]] const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    assert(parsed);
    std::vector<IndividualP> individuals;
    for (pugi::xml_node packed : document.child("Individuals").children("Packed")) {
        IndividualP individual = state->testIndividual()->clone();
        // Without a fitness, fromXml makes a new one from the state's fitness prototype.
        individual->fitness.reset();
        individual->fromXml(packed.child("Individual"));
        // Replaces the rounded value read from XML with the exact one; the current flag that
        // fromXml set stays.
        individual->fitness->assign(valueOfBits(packed.attribute("fitness").value()));
        individuals.push_back(std::move(individual));
    }
    return individuals;
}

}  // namespace evo
