// Correctly rounded conversion of a decimal number to x87 extended precision,
// independent of the C locale and of the runtime library, which on some
// systems reads long double only to double precision.
#pragma once

#include <cstdint>
#include <string_view>

namespace tornquil {

// The extended value nearest to (integer_digits "." fraction_digits) x
// 10^exponent, ties to even; infinity when too large, 0 when too small. Both
// digit texts hold only '0' to '9' and may be empty; they may be of any length.
long double DecimalToExtended(std::string_view integer_digits, std::string_view fraction_digits,
                              std::int64_t exponent);

}  // namespace tornquil
