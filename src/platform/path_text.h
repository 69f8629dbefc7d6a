// Reading a path character by character in the code page that names are
// written in. In the double-byte code pages of Japanese, Chinese and Korean
// Windows (932, 936, 949, 950) a lead byte starts a two-byte character whose
// second byte can be any of 0x40 to 0xFE: "ソ" is 83 5C and "ポ" is 83 7C in
// code page 932, and neither holds a "\" or a "|". Every look at a path for a
// delimiter, a ":", a "." or a letter goes through these functions, so that
// a second byte is never taken for one of them. POSIX and the single-byte
// code pages have no lead bytes, and the functions then read byte by byte.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>

namespace tornquil {

// The bytes that start a two-byte character in the code page.
class LeadBytes {
 public:
  constexpr LeadBytes() = default;
  // Every byte from `first` to `last` starts a two-byte character.
  void AddRange(unsigned char first, unsigned char last) {
    for (unsigned byte = first; byte <= last; ++byte) bits_.set(byte);
  }
  bool Contains(char byte) const { return bits_.test(static_cast<unsigned char>(byte)); }
  bool none() const { return bits_.none(); }

 private:
  std::bitset<256> bits_;
};

// Where the character that starts at `at` ends: two bytes on for a lead byte
// with a byte after it, one otherwise (a lone lead byte at the end of a text
// counts as a single byte).
inline std::size_t NextCharacter(std::string_view text, std::size_t at, const LeadBytes& lead) {
  return lead.Contains(text[at]) && at + 1 < text.size() ? at + 2 : at + 1;
}

// The position of the last character of `text` that is one of the single
// bytes `bytes`, or npos.
std::size_t FindLastOf(std::string_view text, std::string_view bytes, const LeadBytes& lead);

// Whether the last character of `text` is one of the single bytes `bytes`.
bool EndsInOneOf(std::string_view text, std::string_view bytes, const LeadBytes& lead);

}  // namespace tornquil
