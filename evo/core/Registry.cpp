/*
 * Keeps every parameter in one map under its indexed key, each entry holding a shared current
 * value, the shared value it was declared with, its kind and an overridden flag. declare stores
 * the default as both values. modify swaps in a new shared value and sets the flag, and restore
 * reinstalls the declared one and clears it. readEntries turns XML entries into typed values
 * through valueFromText and applies them with modify, so only keys declared beforehand take a
 * value. dump rewrites an element from the map in key order. The read path throws
 * std::invalid_argument for an undeclared key or a wrong kind.
 */
#include "evo/core/Registry.h"

#include "evo/core/Logger.h"
#include "evo/core/XmlFile.h"

#include <iostream>
#include <utility>

namespace evo {

namespace {

// Every indexed operation goes through this, so index 0 and the bare key name the same entry;
// isDeclared and kindOf skip it and need the full key, such as "1Permutation.size".
std::string indexedKey(const std::string& key, std::uint32_t index)
{
    return index == 0 ? key : std::to_string(index) + key;
}

// The enum's numeric code as text for messages: ParamKind::Text gives "2".
std::string kindCode(ParamKind kind)
{
    return std::to_string(static_cast<std::int32_t>(kind));
}

// The first attribute whose name is "key" in any letter case; an empty attribute, which tests
// false, when there is none, and readEntries reports that as an error.
pugi::xml_attribute keyAttribute(pugi::xml_node entry)
{
    for (pugi::xml_attribute attribute : entry.attributes()) {
        if (equalsIgnoringCase(attribute.name(), "key"))
            return attribute;
    }
    return {};
}

// The parameter file's reader trims texts already; trimming here as well keeps an entry of
// blanks a missing text whatever options the element was parsed with.
std::string trimmed(const std::string& text)
{
    // For "  12 \n", first is 2 and the last non-blank is 4, so substr(2, 3) gives "12"; a text of
    // blanks only gives an empty string.
    constexpr const char* WhiteSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(WhiteSpace) - first + 1);
}

}  // namespace

// The kind check comes before the insertion, so a mismatched default throws even when the key is
// already taken.
bool Registry::declare(const std::string& key, ParamValue value, ParamKind kind, std::string description,
                       std::uint32_t index)
{
    const std::string fullKey = indexedKey(key, index);
    if (valueKind(value) != kind)
        throw std::invalid_argument("parameter '" + fullKey + "' is declared of kind " + kindCode(kind)
                                    + " with a default of kind " + kindCode(valueKind(value)));
    Param param;
    param.value = std::make_shared<const ParamValue>(std::move(value));
    // The current and declared values share one object, so restore can hand it back without
    // building a new one.
    param.declared = param.value;
    param.kind = kind;
    param.description = std::move(description);
    // emplace never overwrites: when the key exists, the new Param is discarded and .second is
    // false.
    return params.emplace(fullKey, std::move(param)).second;
}

bool Registry::isDeclared(const std::string& key) const
{
    return params.count(key) != 0;
}

bool Registry::modify(const std::string& key, ParamValue value, std::uint32_t index)
{
    const std::string fullKey = indexedKey(key, index);
    const auto found = params.find(fullKey);
    if (found == params.end())
        return false;
    Param& param = found->second;
    if (valueKind(value) != param.kind)
        throw std::invalid_argument("parameter '" + fullKey + "' is of kind " + kindCode(param.kind)
                                    + ", given a value of kind " + kindCode(valueKind(value)));
    // Passing a value equal to the declared one still sets the overridden mark, and features that
    // test isOverridden then switch on.
    param.value = std::make_shared<const ParamValue>(std::move(value));
    param.overridden = true;
    return true;
}

bool Registry::restore(const std::string& key, std::uint32_t index)
{
    const auto found = params.find(indexedKey(key, index));
    if (found == params.end())
        return false;
    // The declared object is shared again, so a later get returns the very pointer the declaration
    // made.
    found->second.value = found->second.declared;
    found->second.overridden = false;
    return true;
}

ParamValueP Registry::get(const std::string& key, std::uint32_t index) const
{
    const auto found = params.find(indexedKey(key, index));
    // The caller gets its own shared pointer, so a later modify of the key leaves the value it
    // holds unchanged.
    return found == params.end() ? nullptr : found->second.value;
}

ParamKind Registry::kindOf(const std::string& key) const
{
    const auto found = params.find(key);
    return found == params.end() ? ParamKind::None : found->second.kind;
}

bool Registry::isOverridden(const std::string& key, std::uint32_t index) const
{
    const auto found = params.find(indexedKey(key, index));
    return found != params.end() && found->second.overridden;
}

// Shared by read<T>, which copies out of the returned reference at once; the reference points into
// the current shared value, which a later modify or restore of the key replaces.
const ParamValue& Registry::valueToRead(const std::string& key, std::uint32_t index) const
{
    const auto found = params.find(indexedKey(key, index));
    if (found == params.end())
        throw std::invalid_argument("parameter '" + indexedKey(key, index) + "' is not declared");
    return *found->second.value;
}

void Registry::failRead(const std::string& key, std::uint32_t index, ParamKind wanted) const
{
    const std::string fullKey = indexedKey(key, index);
    // kindOf is given the already indexed key, since it takes keys as they are; for example
    // "parameter '1Permutation.size' is of kind 1, read as kind 2".
    throw std::invalid_argument("parameter '" + fullKey + "' is of kind " + kindCode(kindOf(fullKey))
                                + ", read as kind " + kindCode(wanted));
}

bool Registry::readEntries(pugi::xml_node element, const std::string& prefix, std::uint32_t index, Logger& reporter)
{
    for (pugi::xml_node entry : element.children()) {
        // Comments, text nodes and elements of other names are passed over without a message.
        if (entry.type() != pugi::node_element || !equalsIgnoringCase(entry.name(), "Entry"))
            continue;
        const pugi::xml_attribute keyText = keyAttribute(entry);
        if (!keyText) {
            reporter.report(std::cerr,
                            std::string("Error: no attribute 'key' in current entry! (node '") + element.name() + "')",
                            Logger::Notice::Kind::Error);
            return false;
        }
        // With prefix "Permutation", key "size" and index 1, fullKey becomes "1Permutation.size".
        const std::string key = prefix.empty() ? keyText.value() : prefix + "." + keyText.value();
        const std::string text = trimmed(entry.text().get());
        const std::string fullKey = indexedKey(key, index);
        const auto found = params.find(fullKey);
        // An empty text is a value only of a text parameter: a parameter dump lists such
        // parameters with their empty defaults.
        const bool emptyText = found != params.end() && found->second.kind == ParamKind::Text;
        // An undeclared key with an empty text hits this error before the "not registered"
        // warning, so it stops the reading instead of being skipped.
        if (text.empty() && !emptyText) {
            reporter.report(std::cerr, "Error: no text in Entry node! (key: " + key + ")", Logger::Notice::Kind::Error);
            return false;
        }
        if (found == params.end()) {
            reporter.report(std::cerr, "Warning: key " + fullKey + " not registered.", Logger::Notice::Kind::Warning);
            continue;
        }
        const ParamKind kind = found->second.kind;
        const std::optional<ParamValue> value = valueFromText(kind, text);
        if (!value) {
            reporter.report(std::cerr,
                            "Error: '" + fullKey + "' must be " + acceptedText(kind) + ", found \"" + text + "\"",
                            Logger::Notice::Kind::Error);
            return false;
        }
        // fullKey already carries the index, so modify is called with index 0 to keep the prefix
        // from being added twice; it cannot fail here, since the key exists and the value was
        // parsed to its kind.
        modify(fullKey, *value);
    }
    return true;
}

void Registry::dumpAll(pugi::xml_node element) const
{
    dump(element, false);
}

void Registry::dumpModified(pugi::xml_node element) const
{
    dump(element, true);
}

void Registry::dump(pugi::xml_node element, bool modifiedOnly) const
{
    // The element is emptied first, so dumping twice into one element does not pile up entries.
    element.set_name("Registry");
    element.remove_attributes();
    element.remove_children();
    for (const auto& [key, param] : params) {
        if (modifiedOnly && !param.overridden)
            continue;
        pugi::xml_node entry = element.append_child("Entry");
        entry.append_attribute("key").set_value(key.c_str());
        entry.text().set(valueToText(*param.value).c_str());
        // Only the full dump carries descriptions; the modified dump is meant to be read back by
        // readEntries, which ignores attributes other than "key".
        if (!modifiedOnly)
            entry.append_attribute("desc").set_value(param.description.c_str());
    }
}

}  // namespace evo
