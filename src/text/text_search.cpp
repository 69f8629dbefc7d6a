#include "text/text_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tornquil {

std::string_view TextBefore(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

std::string_view TextAfter(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

std::size_t CountChar(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

bool IsPrintableLine(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // Eight bytes at a time: a byte of 0x80 or more shows in its top bit; once
  // none does, adding 0x60 to each byte leaves the top bit clear exactly for
  // those below 0x20, and adding 1 sets it exactly for 0x7F, without carries
  // between bytes.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (((word | (word + kOnes) | ~(word + 0x60 * kOnes)) & kTops) != 0) return false;
  }
  return std::all_of(p, end, [](char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
  });
}

}  // namespace tornquil
