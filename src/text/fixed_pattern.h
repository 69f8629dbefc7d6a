// Reading a text of a fixed pattern ("yyyy-mm-dd hh:nn") from left to right,
// a number or a character at a time, as the time field's straight readers do
// once per record. Inline, since they run in the merge's loop.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/ascii.h"

namespace tornquil {

// Takes the digits at `at`, at most `max_digits` of them (a number of a
// pattern, at most 9, so that it fits an int), into `value`, and moves `at`
// past them: "2023" with 4 gives 2023, "07" with 2 gives 7, "123" with 2
// gives 12 and leaves `at` on the "3". False, with `value` 0 and `at` where
// it was, when no digit stands there (the end of the text included).
inline bool TakeDigits(std::string_view text, std::size_t& at, std::size_t max_digits, int& value) {
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && at - start < max_digits && IsAsciiDigit(text[at])) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at > start;
}

// Takes `expected` at `at`, moving past it; false, `at` unmoved, when
// another character or the end of the text stands there.
inline bool TakeChar(std::string_view text, std::size_t& at, char expected) {
  if (at >= text.size() || text[at] != expected) return false;
  ++at;
  return true;
}

}  // namespace tornquil
