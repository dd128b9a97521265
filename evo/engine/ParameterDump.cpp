/*
 * Writes every declared parameter into one XML document. The registry dumps all its entries into a
 * work element. Entries keyed by each algorithm or genotype name then move under an element of
 * their own, and what remains becomes the Registry section. Descriptions travel as "desc"
 * attributes; with comments on, each becomes a comment after its entry.
 */
#include "evo/engine/ParameterDump.h"

#include "evo/core/Registry.h"
#include "evo/core/XmlFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

namespace evo {

namespace {

// Whether `text` begins with `prefix`.
bool startsWith(const std::string& text, const std::string& prefix)
{
    // compare answers 0 only when text begins with all of prefix; a text shorter than the prefix
    // compares unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A comment that the writer puts between the markers "<!-- " and " -->".
void appendComment(pugi::xml_node parent, const std::string& text)
{
    // The spaces around the text make the written comment read "<!-- text -->".
    parent.append_child(pugi::node_comment).set_value((" " + text + " ").c_str());
}

// Moves the entries of `work` whose key begins with `name` into `target`, their keys
// shortened by the name and its full stop.
void moveEntries(pugi::xml_node work, const std::string& name, pugi::xml_node target, bool withComments)
{
    for (pugi::xml_node entry = work.first_child(); entry;) {
        // The next sibling is taken before the move, since append_move takes the entry out of
        // work.
        const pugi::xml_node next = entry.next_sibling();
        const std::string key = entry.attribute("key").value();
        if (startsWith(key, name)) {
            pugi::xml_node moved = target.append_move(entry);
            // A key "Name.param" becomes "param". min covers a key that equals the name itself:
            // name.size()+1 would lie past its end and make substr throw, so the key becomes empty
            // instead.
            moved.attribute("key").set_value(key.substr(std::min(key.size(), name.size() + 1)).c_str());
            if (withComments) {
                const std::string description = moved.attribute("desc").value();
                moved.remove_attribute("desc");
                // The comment is appended after the moved entry, so it follows that entry inside
                // target.
                if (!description.empty())
                    appendComment(target, description);
            }
        }
        entry = next;
    }
}

}  // namespace

ParameterDump::ParameterDump(const Registry& parameters, std::vector<std::string> algorithms,
                             std::vector<std::string> genotypeKinds)
    : registry(parameters), algorithmNames(std::move(algorithms)), genotypeNames(std::move(genotypeKinds))
{
}

bool ParameterDump::write(const std::string& path, const std::string& version, bool withComments) const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("EVO");
    root.append_attribute("version") = version.c_str();
    appendComment(root, "EVO parameter dump - list of all parameters");

    // NOTE: the work element stands last from the start, because without comments it is
    // itself the dump's "Registry" element.
    pugi::xml_node work = root.append_child("Registry");
    registry.dumpAll(work);
    // Inserting before work keeps Algorithm and then Genotype ahead of the Registry element that
    // stands last.
    pugi::xml_node algorithmElement = root.insert_child_before("Algorithm", work);
    for (const std::string& name : algorithmNames)
        moveEntries(work, name, algorithmElement.append_child(name.c_str()), withComments);
    pugi::xml_node genotypeElement = root.insert_child_before("Genotype", work);
    for (const std::string& name : genotypeNames)
        moveEntries(work, name, genotypeElement.append_child(name.c_str()), withComments);

    if (withComments) {
        // With comments, a new Registry element is built in work's place from copies, with each
        // description's comment after its entry, and work is then removed. Entries still in work
        // are those that no algorithm or genotype name took.
        pugi::xml_node registryElement = root.insert_child_before("Registry", work);
        for (pugi::xml_node entry : work.children()) {
            const std::string description = entry.attribute("desc").value();
            pugi::xml_node copy = registryElement.append_copy(entry);
            copy.remove_attribute("desc");
            if (!description.empty())
                appendComment(registryElement, description);
        }
        root.remove_child(work);
    }
    return saveXml(document, path);
}

}  // namespace evo
