#pragma once

#include <string>

namespace evo {

// A real number as a default-configured text stream writes it: 6 significant digits,
// fixed or exponent form, whichever the C conversion %g picks (93 as "93", 0.1234567 as
// "0.123457", 1234567 as "1.23457e+06"), always with a full stop as the decimal point.
// Every message, dump and XML attribute that writes a real goes through here.
std::string formatReal(double value);

}  // namespace evo
