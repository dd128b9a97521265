#include "evo/core/FormatReal.h"

#include <locale>
#include <sstream>

namespace evo {

std::string formatReal(double value)
{
    // NOTE: the classic locale keeps the full stop even when the program sets a locale
    // whose decimal point is a comma; files written here are read back by stream
    // extraction in the same locale.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace evo
