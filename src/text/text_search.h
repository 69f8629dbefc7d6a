// Small scans over a line: the text before or after the first separator,
// how often a character occurs, and whether a line is plain printable ASCII.
#pragma once

#include <cstddef>
#include <string_view>

namespace tornquil {

// The text before the first `c`; empty when `c` does not occur.
std::string_view TextBefore(std::string_view text, char c);
// The text after the first `c`; the whole text when `c` does not occur.
std::string_view TextAfter(std::string_view text, char c);
// How often `c` occurs in `text`.
std::size_t CountChar(std::string_view text, char c);
// True when every byte is in 0x20..0x7E; an empty text is printable.
bool IsPrintableLine(std::string_view text);

}  // namespace tornquil
