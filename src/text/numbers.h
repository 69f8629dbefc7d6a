// Number texts: reading a decimal number, writing one with a fixed count of
// decimals, and replacing every occurrence of a text. Numbers are computed in
// x87 extended precision (long double on x86), which decides the last digit
// of some converted values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_settings.h"

namespace tornquil {

struct NumberText {
  bool ok = false;
  long double value = 0;
  std::size_t error_position = 0;  // 1-based position of the first character not taken
};

// The decimal number that the whole of `text` is, with "." as the decimal
// point whatever the regional settings say: blanks before it, a sign, then
// digits with a "." and an exponent, or "inf" or "nan" in any case. Not ok,
// with the position where it stopped, for any other text.
NumberText ReadNumber(std::string_view text);

// Appends `value` with exactly `decimals` decimals, rounded and grouped. The
// double and the extended overload differ in how many digits the rounding looks at.
void WriteNumber(double value, int decimals, const TextSettings& settings, std::string& out);
void WriteNumber(long double value, int decimals, const TextSettings& settings, std::string& out);

// `text` with every occurrence of `old_text` (not empty) replaced by
// `new_text`, scanning left to right without rescanning replacements.
std::string ReplaceAll(std::string_view text, std::string_view old_text, std::string_view new_text);

}  // namespace tornquil
