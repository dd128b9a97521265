#include "evo/core/Param.h"

#include "evo/core/FormatReal.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace evo {

namespace {

template <typename T>
T extract(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    return value;
}

}  // namespace

ParamKind valueKind(const ParamValue& value)
{
    return static_cast<ParamKind>(value.index());
}

ParamValue valueFromText(ParamKind kind, const std::string& text)
{
    switch (kind) {
    case ParamKind::SignedInt:
        return extract<std::int32_t>(text);
    case ParamKind::UnsignedInt:
        return extract<std::uint32_t>(text);
    case ParamKind::Text:
        return text;
    case ParamKind::Float:
        return extract<float>(text);
    case ParamKind::Double:
        return extract<double>(text);
    case ParamKind::Character:
        return text.empty() ? '\0' : text.front();
    case ParamKind::None:
        break;
    }
    throw std::invalid_argument("a parameter value cannot be of kind " +
                                std::to_string(static_cast<std::int32_t>(kind)));
}

std::string valueToText(const ParamValue& value)
{
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>)
                return held;
            else if constexpr (std::is_same_v<T, char>)
                return std::string(1, held);
            else if constexpr (std::is_floating_point_v<T>)
                return formatReal(held);
            else
                return std::to_string(held);
        },
        value);
}

}  // namespace evo
