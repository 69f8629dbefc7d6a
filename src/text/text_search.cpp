#include "text/text_search.h"

#include <algorithm>
#include <bit>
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
#if defined(__GNUC__)
  // 32 bytes at a time where the compiler has vector types (g++ and clang,
  // also for Windows), the last turn ending at the line's end, and 16 for a
  // shorter line. One compare per byte: plus one, the printable bytes are
  // 0x21 to 0x7F, and as signed bytes every other one is at or below 0x20
  // (0x7F becomes -128, 0x80 and above are negative, 0xFF becomes 0).
  using Bytes = unsigned char __attribute__((vector_size(16)));
  using SignedBytes = signed char __attribute__((vector_size(16)));
  // The bytes plus one (wrapping, as they are unsigned), seen as signed.
  auto plus_one = [](Bytes bytes) { return std::bit_cast<SignedBytes>(bytes + 1); };
  auto printable_turn = [plus_one](const char* at) {
    Bytes first, second;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&second, at + 16, sizeof second);
    const auto outside = (plus_one(first) <= 0x20) | (plus_one(second) <= 0x20);
    std::uint64_t halves[2];
    std::memcpy(halves, &outside, sizeof halves);
    return (halves[0] | halves[1]) == 0;
  };
  if (end - p >= 32) {
    for (; end - p > 32; p += 32) {
      if (!printable_turn(p)) return false;
    }
    // The last turn ends at the line's end, over bytes already looked at.
    return printable_turn(end - 32);
  }
  for (; end - p >= 16; p += 16) {
    Bytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const auto outside = plus_one(bytes) <= 0x20;
    std::uint64_t halves[2];
    std::memcpy(halves, &outside, sizeof halves);
    if ((halves[0] | halves[1]) != 0) return false;
  }
#endif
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
