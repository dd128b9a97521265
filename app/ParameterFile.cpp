/*
 * Reads the parameter file once into a pugixml document, rejecting a file that is missing,
 * malformed, has content outside the root or a root other than "EVO". Every reader and editor then
 * works on that in-memory tree, and nothing reaches the disk until write() hands the document to
 * evo::saveXml. Entries are found by findEntry under "Registry" or "Genotype"/"Permutation", so
 * setEntry, addEntry and removeEntry all act on the first match only. setAlgorithm swaps the first
 * element under "Algorithm" for a new or kept one.
 */
#include "app/ParameterFile.h"

#include "evo/core/XmlFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace parquo {

namespace {

const char* const RootName = "EVO";
const char* const EntryName = "Entry";
const char* const KeyName = "key";
// The text carried by ParameterWriteError when saving fails.
const char* const WriteFailure = "Cannot open parameters file.";

// NOTE: comments, processing instructions and the document type are kept so that a write
// gives them back; the declaration is not, the writer puts its own in front.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

// A line and column, both 0 when no position is known, as for a file that was not found.
struct TextPosition {
    std::ptrdiff_t line = 0;
    std::ptrdiff_t column = 0;
};

// Line and column, both from 1, of byte `offset` of `text`.
TextPosition positionOf(const std::string& text, std::ptrdiff_t offset)
{
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    // When no newline precedes the offset, the reverse search ends at rend and base() gives the
    // start of the text.
    const auto lineStart = std::find(std::make_reverse_iterator(end), text.rend(), '\n').base();
    return {std::count(text.begin(), end, '\n') + 1, (end - lineStart) + 1};
}

ParameterFileError parsingError(const std::string& path, const std::string& description, TextPosition position,
                                bool rootMissing)
{
    std::string message = "XML Parsing error inside file '" + path + "'.\n" + description + "\nAt line " +
                          std::to_string(position.line) + ", column " + std::to_string(position.column) + ".\n";
    if (rootMissing)
        message += std::string("First Tag should be '") + RootName + "'.\n";
    return ParameterFileError(message);
}

std::string trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks only trims to empty.
    if (first == std::string::npos)
        return {};
    // Example: "  7 \n" has first non-blank 2 and last 2, giving "7".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether `element` is an "Entry" whose first "key" attribute is `key`.
bool isEntryFor(pugi::xml_node element, const std::string& key)
{
    // Comments and other non-element children never match, and the tag name is compared ignoring
    // case.
    if (element.type() != pugi::node_element || !evo::equalsIgnoringCase(element.name(), EntryName))
        return false;
    // Only the first attribute named "key" in any case decides; a later one is never looked at.
    for (const pugi::xml_attribute attribute : element.attributes()) {
        if (evo::equalsIgnoringCase(attribute.name(), KeyName))
            return key == attribute.value();
    }
    return false;
}

// The first child of `parent` that is an element.
pugi::xml_node firstElement(pugi::xml_node parent)
{
    // Comments and processing instructions kept by the parse options are skipped here.
    for (const pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element)
            return child;
    }
    // An empty node converts to false and has an empty name.
    return {};
}

}  // namespace

ParameterFile::ParameterFile(std::string filePath)
    : path(std::move(filePath)), document(std::make_unique<pugi::xml_document>())
{
    // Read in binary so that parser offsets count the same bytes as positionOf does, "\r"
    // included.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw parsingError(this->path, "File was not found", {}, false);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();

    // NOTE: UTF-8 "decoding" in pugixml copies bytes as they are, so texts in any
    // single-byte encoding come back unchanged.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size(), ParseOptions,
                                                                pugi::encoding_utf8);
    if (!result) {
        // A missing document element also asks for the root name in the message.
        throw parsingError(this->path, result.description(), positionOf(text, result.offset),
                           result.status == pugi::status_no_document_element);
    }
    // Content found outside the root fails the file like a parse error, with its own offset and
    // description.
    if (const std::optional<evo::OutsideContent> outside = evo::contentOutsideRoot(text))
        throw parsingError(this->path, outside->what, positionOf(text, outside->offset), false);
    const pugi::xml_node root = document->document_element();
    // The root is compared ignoring case, so "evo" is accepted too.
    if (!evo::equalsIgnoringCase(root.name(), RootName)) {
        throw parsingError(this->path, std::string("First element is '") + root.name() + "'",
                           positionOf(text, root.offset_debug()), true);
    }
}

// Defined here, where pugi::xml_document is complete, as unique_ptr needs for its deletion.
ParameterFile::~ParameterFile() = default;

std::string ParameterFile::entry(Section section, const std::string& key) const
{
    // A missing entry is an empty node whose text is empty, so the result is "".
    return trimmed(findEntry(section, key).text().get());
}

void ParameterFile::setEntry(Section section, const std::string& key, const std::string& text)
{
    // A missing entry leaves the document unchanged.
    if (const pugi::xml_node found = findEntry(section, key))
        found.text().set(text.c_str());
}

bool ParameterFile::hasEntry(Section section, const std::string& key) const
{
    // The found node converts to true and an empty one to false.
    return findEntry(section, key);
}

void ParameterFile::addEntry(Section section, const std::string& key, const std::string& text)
{
    pugi::xml_node found = findEntry(section, key);
    // A missing "Registry", or "Genotype" or "Permutation" under it, is appended at the end of its
    // parent. These are the same paths findEntry searches, so it finds the new entry afterwards.
    if (!found) {
        pugi::xml_node root = document->document_element();
        pugi::xml_node parent;
        if (section == Section::Registry) {
            parent = root.child("Registry");
            if (!parent)
                parent = root.append_child("Registry");
        } else {
            pugi::xml_node genotype = root.child("Genotype");
            if (!genotype)
                genotype = root.append_child("Genotype");
            parent = genotype.child("Permutation");
            if (!parent)
                parent = genotype.append_child("Permutation");
        }
        found = parent.append_child(EntryName);
        // The attribute is written as "key", whatever case existing entries use.
        found.append_attribute(KeyName).set_value(key.c_str());
    }
    found.text().set(text.c_str());
}

void ParameterFile::removeEntry(Section section, const std::string& key)
{
    if (const pugi::xml_node found = findEntry(section, key))
        found.parent().remove_child(found);
}

std::string ParameterFile::algorithm() const
{
    // Without an "Algorithm" element the empty node has no children, so the name is empty.
    const pugi::xml_node chosen = firstElement(document->document_element().child("Algorithm"));
    return chosen ? chosen.name() : std::string();
}

std::string ParameterFile::algorithmElement() const
{
    const pugi::xml_node chosen = firstElement(document->document_element().child("Algorithm"));
    if (!chosen)
        return {};
    std::ostringstream text;
    // Raw format puts the element on one line with no added indentation, text that setAlgorithm
    // can load back as `kept`.
    chosen.print(text, "\t", pugi::format_raw);
    return text.str();
}

void ParameterFile::setAlgorithm(const std::string& name, const std::string& kept)
{
    pugi::xml_node root = document->document_element();
    pugi::xml_node algorithms = root.child("Algorithm");
    // A missing "Algorithm" is made the first child of the root.
    if (!algorithms)
        algorithms = root.prepend_child("Algorithm");
    const pugi::xml_node chosen = firstElement(algorithms);
    // The same name keeps the current element and its settings.
    if (chosen && name == chosen.name())
        return;
    pugi::xml_document keptDocument;
    // `kept` is used only if it parses and its root carries the new name; otherwise an empty
    // element of that name is made.
    const pugi::xml_node keptElement =
        !kept.empty() && keptDocument.load_string(kept.c_str()) && name == keptDocument.document_element().name()
            ? keptDocument.document_element()
            : pugi::xml_node();
    // The new element goes before the old one so that it takes its place, and the old one is
    // removed afterwards.
    if (keptElement && chosen)
        algorithms.insert_copy_before(keptElement, chosen);
    else if (keptElement)
        algorithms.append_copy(keptElement);
    else if (chosen)
        algorithms.insert_child_before(name.c_str(), chosen);
    else
        algorithms.append_child(name.c_str());
    if (chosen)
        algorithms.remove_child(chosen);
}

void ParameterFile::write() const
{
    // A false result from saveXml becomes ParameterWriteError.
    if (!evo::saveXml(*document, path))
        throw ParameterWriteError(WriteFailure);
}

pugi::xml_node ParameterFile::findEntry(Section section, const std::string& key) const
{
    const pugi::xml_node root = document->document_element();
    // A missing section gives an empty parent with no children, so the search finds nothing.
    const pugi::xml_node parent =
        section == Section::Registry ? root.child("Registry") : root.child("Genotype").child("Permutation");
    for (const pugi::xml_node element : parent.children()) {
        if (isEntryFor(element, key))
            return element;
    }
    return {};
}

}  // namespace parquo
