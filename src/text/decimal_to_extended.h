// Correctly rounded conversion of a decimal number to x87 extended precision,
// independent of the C locale and of the runtime library, which on some
// systems reads long double only to double precision.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace tornquil {

// Converted values are computed in x87 extended precision, whose 64-bit
// significand decides the last digit of some of them, and the Linux and the
// Windows builds must write the same bytes. Where long double is anything
// else (plain double, or 128-bit quadruple precision on other processors),
// this conversion and the digits written from it would silently differ: a
// port to such a system has to stop here first.
static_assert(std::numeric_limits<long double>::digits == 64,
              "converted values need x87 extended precision: a long double with a 64-bit "
              "significand");

// The extended value nearest to (integer_digits "." fraction_digits) x
// 10^exponent, ties to even; infinity when too large, 0 when too small. Both
// digit texts hold only '0' to '9' and may be empty; they may be of any length.
long double DecimalToExtended(std::string_view integer_digits, std::string_view fraction_digits,
                              std::int64_t exponent);

}  // namespace tornquil
