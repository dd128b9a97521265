#pragma once

#include <cstdint>
#include <memory>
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
};

// One parameter value. The alternative held is the value's kind, so reading it as another
// kind fails loudly (std::get throws) instead of reinterpreting it.
using ParamValue = std::variant<std::int32_t, std::uint32_t, std::string, float, double, char>;

// Values are shared and never changed in place: a modification installs a new value, so a
// value someone already holds keeps showing what was read.
using ParamValueP = std::shared_ptr<const ParamValue>;

// One declared parameter as the registry keeps it.
struct Param {
    ParamValueP value;  // always of `kind`
    ParamKind kind = ParamKind::None;
    bool overridden = false;  // set by every successful modification after the declaration
    std::string description;
};

// The kind of the value held.
ParamKind valueKind(const ParamValue& value);

// Reads `text` as a value of `kind` by formatted stream extraction: a number skips leading
// white space, stops at the first character that cannot continue it and is 0 when none can
// be read ("12abc" is 12, "abc" is 0); a character is the first of the text (NUL for an
// empty text); a text is taken unchanged. Throws std::invalid_argument for ParamKind::None.
ParamValue valueFromText(ParamKind kind, const std::string& text);

// The value as text: integers in decimal, reals as formatReal writes them, a character or
// a text unchanged.
std::string valueToText(const ParamValue& value);

}  // namespace evo
