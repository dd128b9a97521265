#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Param.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace evo {

// Every configurable value of one engine state, by key. Components declare their
// parameters (key, default, kind, description) before the parameter file is read; the
// file and the engine then modify them, which marks them overridden, and several features
// switch on only when their key is overridden. Keys are case-sensitive and kept in byte
// order (upper case before lower case), the order of every dump. Nothing is ever removed.
//
// An operation that takes an index puts it in decimal in front of the key when it is not
// 0 ("Permutation.size" at index 1 is "1Permutation.size"), so a second genotype of one
// type gets keys of its own.
class Registry {
public:
    // Adds a parameter, not overridden; false, leaving the existing entry alone, when the key
    // is taken. Throws std::invalid_argument when `value` is not of `kind`.
    bool declare(const std::string& key, ParamValue value, ParamKind kind, std::string description,
                 std::uint32_t index = 0);

    // Whether `key` (taken as it is, without index) was declared.
    bool isDeclared(const std::string& key) const;

    // Replaces the value and marks it overridden; false, changing nothing, for an undeclared
    // key. Throws std::invalid_argument when `value` is not of the declared kind.
    bool modify(const std::string& key, ParamValue value, std::uint32_t index = 0);

    // Gives the parameter back the value it was declared with and clears its overridden
    // mark, as if nothing had modified it; false, changing nothing, for an undeclared key.
    bool restore(const std::string& key, std::uint32_t index = 0);

    // The current value, empty for an undeclared key.
    ParamValueP get(const std::string& key, std::uint32_t index = 0) const;

    // The current value as T, one of ParamValue's types. Throws std::invalid_argument when
    // the key is undeclared or its kind is not T's.
    template <typename T>
    T read(const std::string& key, std::uint32_t index = 0) const;

    // The declared kind of `key` (taken as it is, without index); ParamKind::None when
    // undeclared.
    ParamKind kindOf(const std::string& key) const;

    // Whether the parameter was modified after its declaration; false when undeclared.
    bool isOverridden(const std::string& key, std::uint32_t index = 0) const;

    // Applies the "Entry" children (name and "key" attribute in any letter case) of
    // `element`: each text modifies the key prefix + "." + key (the key alone for an empty
    // prefix) at `index`, read as a value of the parameter's kind (valueFromText). An
    // undeclared key gets a warning on standard error and is skipped. An entry without key,
    // without text (an empty text is the value of a text parameter) or with a text that is
    // no value of its kind stops reading with an error on standard error and gives false;
    // entries before it stay applied. The messages are kept among `reporter`'s notices.
    bool readEntries(pugi::xml_node element, const std::string& prefix, std::uint32_t index, Logger& reporter);

    // Turns `element`, whatever it held, into a "Registry" element with one "Entry" per
    // parameter in key order: attribute "key", the value as text, attribute "desc".
    void dumpAll(pugi::xml_node element) const;

    // As dumpAll, but only overridden parameters and without "desc".
    void dumpModified(pugi::xml_node element) const;

private:
    const ParamValue& valueToRead(const std::string& key, std::uint32_t index) const;
    [[noreturn]] void failRead(const std::string& key, std::uint32_t index, ParamKind wanted) const;
    void dump(pugi::xml_node element, bool modifiedOnly) const;

    std::map<std::string, Param> params;
};

template <typename T>
T Registry::read(const std::string& key, std::uint32_t index) const
{
    const ParamValue& value = valueToRead(key, index);
    if (const T* held = std::get_if<T>(&value))
        return *held;
    failRead(key, index, valueKind(ParamValue(std::in_place_type<T>)));
}

}  // namespace evo
