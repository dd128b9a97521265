/*
 * Converts parameter values between text and the typed ParamValue variant. valueFromText parses
 * text strictly for a declared ParamKind and returns empty for partial, out-of-range or non-finite
 * input. acceptedText describes what each kind takes, for error messages. valueToText writes a
 * value back, passing reals through formatReal so the decimal point stays a full stop. valueKind
 * maps the variant's alternative index directly onto ParamKind.
 */
#include "evo/core/Param.h"

#include "evo/core/FormatReal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace evo {

namespace {

bool isDigit(char c)
{
    // Checks ASCII digits only, whatever the locale.
    return c >= '0' && c <= '9';
}

// A whole decimal number with an optional sign that fills `text` and lies in T's range.
template <typename T>
std::optional<T> wholeNumber(const std::string& text)
{
    std::size_t start = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        start = 1;
    // An empty text or a lone sign has no digits and is refused.
    if (start == text.size())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = start; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // The check runs before multiplying, so the magnitude never wraps: 18446744073709551615 is
        // accepted, while 18446744073709551616 is refused at its last digit.
        if (magnitude > (Largest - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // "-0" gives zero for every T, unsigned types included.
        if (magnitude == 0)
            return T{0};
        if constexpr (std::is_signed_v<T>) {
            // The most negative value has no positive counterpart, so the bound is worked
            // out on magnitudes.
            const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
            // For int32 the limit is 2147483648, so "-2147483648" is accepted and "-2147483649"
            // refused; building -(m-1)-1 never negates a value beyond the signed range.
            if (magnitude <= limit)
                return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
        }
        // Any nonzero negative number for an unsigned T reaches this line and is refused.
        return std::nullopt;
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(magnitude);
}

// Whether `text` is a decimal number: an optional sign, digits with an optional fraction
// (at least one digit in all), and an optional exponent.
bool isDecimalNumber(const std::string& text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - first;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // Digits on either side of the point count, so ".5" and "5." pass but "." alone does not.
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        // An exponent marker needs at least one digit, so "1e" and "1e+" are refused.
        if (digits() == 0)
            return false;
    }
    // Trailing characters such as a space or an "f" are refused, and "inf" or "nan" fail earlier
    // because they have no digits.
    return i == text.size();
}

// A finite decimal number that fills `text` and that T can hold.
template <typename T>
std::optional<T> realNumber(const std::string& text)
{
    if (!isDecimalNumber(text))
        return std::nullopt;
    // NOTE: from_chars takes no '+' and never looks at the locale, which the window sets
    // to one whose decimal point may be a comma.
    const std::size_t start = text[0] == '+' ? 1 : 0;
    T value{};
    const std::from_chars_result read = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // A value beyond T's range, such as "1e39" for float, makes from_chars report
    // result_out_of_range and is refused.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename T>
std::optional<ParamValue> asValue(const std::optional<T>& read)
{
    if (!read)
        return std::nullopt;
    return ParamValue(*read);
}

template <typename T>
std::string wholeRange()
{
    return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to "
           + std::to_string(std::numeric_limits<T>::max());
}

}  // namespace

ParamKind valueKind(const ParamValue& value)
{
    return static_cast<ParamKind>(value.index());
}

std::optional<ParamValue> valueFromText(ParamKind kind, const std::string& text)
{
    switch (kind) {
    case ParamKind::SignedInt:
        return asValue(wholeNumber<std::int32_t>(text));
    case ParamKind::UnsignedInt:
        return asValue(wholeNumber<std::uint32_t>(text));
    case ParamKind::UnsignedLong:
        return asValue(wholeNumber<std::uint64_t>(text));
    case ParamKind::Text:
        return ParamValue(text);
    case ParamKind::Float:
        return asValue(realNumber<float>(text));
    case ParamKind::Double:
        return asValue(realNumber<double>(text));
    case ParamKind::Character:
        // Takes only the first character and ignores the rest; an empty text gives the null
        // character.
        return ParamValue(text.empty() ? '\0' : text.front());
    case ParamKind::None:
        break;
    }
    // None holds no value to parse, so it, and any value outside the enumeration, throws instead
    // of returning empty.
    throw std::invalid_argument("a parameter value cannot be of kind " +
                                std::to_string(static_cast<std::int32_t>(kind)));
}

std::string acceptedText(ParamKind kind)
{
    switch (kind) {
    case ParamKind::SignedInt:
        return wholeRange<std::int32_t>();
    case ParamKind::UnsignedInt:
        return wholeRange<std::uint32_t>();
    case ParamKind::UnsignedLong:
        return wholeRange<std::uint64_t>();
    case ParamKind::Float:
    case ParamKind::Double:
        return "a finite decimal number";
    case ParamKind::Character:
        return "a character";
    case ParamKind::Text:
        return "a text";
    case ParamKind::None:
        break;
    }
    // None, and any value outside the enumeration, is described as accepting nothing.
    return "nothing";
}

std::string valueToText(const ParamValue& value)
{
    // Text comes back unchanged, a char as a one-character string, the empty alternative as an
    // empty text, reals through formatReal and integers through std::to_string.
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>)
                return held;
            else if constexpr (std::is_same_v<T, char>)
                return std::string(1, held);
            else if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_floating_point_v<T>)
                return formatReal(held);
            else
                return std::to_string(held);
        },
        value);
}

}  // namespace evo
