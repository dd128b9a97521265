#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace evo {

// The kind of a parameter's value. The codes are part of the interface: components pass
// them when they declare, and each code is the position of its type in ParamValue.
enum class ParamKind : std::int32_t {
    SignedInt = 0,
    UnsignedInt = 1,
    Text = 2,
    Float = 3,
    Double = 4,
    Character = 5,
    None = 6,  // no value: the kind of an undeclared key
    UnsignedLong = 7,  // for counts of generations and evaluations, which outgrow 32 bits
};

// One parameter value. The alternative held is the value's kind, so reading it as another
// kind fails loudly (std::get throws) instead of reinterpreting it. std::monostate stands
// in the place of ParamKind::None, which no parameter ever holds.
using ParamValue =
    std::variant<std::int32_t, std::uint32_t, std::string, float, double, char, std::monostate, std::uint64_t>;

// Values are shared and never changed in place: a modification installs a new value, so a
// value someone already holds keeps showing what was read.
using ParamValueP = std::shared_ptr<const ParamValue>;

// One declared parameter as the registry keeps it.
struct Param {
    ParamValueP value;  // always of `kind`
    ParamValueP declared;  // the value it was declared with
    ParamKind kind = ParamKind::None;
    bool overridden = false;  // set by every successful modification after the declaration
    std::string description;
};

// The kind of the value held.
ParamKind valueKind(const ParamValue& value);

// Reads `text` as a value of `kind`, or nothing when it is none. A number must fill the
// text: an integer kind takes a whole decimal number with an optional sign that the kind
// can hold ("12abc", "1e3", "0x10", "3.7" and "-1" for an unsigned kind are none), a real
// kind a finite decimal number with an optional fraction and exponent ("nan" and "inf"
// are none, nor is a number beyond the kind's range). A character is the first of the
// text (NUL for an empty text); a text is taken unchanged. Throws std::invalid_argument
// for ParamKind::None.
std::optional<ParamValue> valueFromText(ParamKind kind, const std::string& text);

// What valueFromText takes for `kind`, for messages: "a whole number from 0 to 4294967295".
std::string acceptedText(ParamKind kind);

// The value as text: integers in decimal, reals as formatReal writes them, a character or
// a text unchanged.
std::string valueToText(const ParamValue& value);

}  // namespace evo
