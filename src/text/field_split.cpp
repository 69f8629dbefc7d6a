#include "text/field_split.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tornquil {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

// Eight bytes of the line as one word, its first byte lowest.
std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
    word = swapped;
  }
  return word;
}

// The separators among eight bytes as a mask: the top bit of each byte is
// set exactly where the byte is the separator.
std::uint64_t SeparatorsOf(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace

int LocateFields(std::string_view line, char separator, FieldSpots& spots) {
  spots.line_ = line;
  if (line.empty()) {
    spots.count_ = 0;
    return 0;
  }
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(separator);
  // Station fields are a few bytes long, too short for a search call each:
  // the line is compared eight or sixteen bytes at a time, and each word's
  // separators are written out lowest first. The scan stops at the word that
  // holds the 299th, so it writes at most seven stops past it.
  std::size_t* const first = spots.stops_.data() + 1;
  std::size_t* const last = first + kMaxFields;  // reached once the 299th is noted
  std::size_t* stop = first;
  const std::size_t size = line.size();
  const std::size_t whole = size & ~std::size_t{7};
  std::size_t at = 0;
  // `mask`: the top bit of each byte of the word at `base` that is the
  // separator.
  auto take = [&](std::uint64_t mask, std::size_t base) {
    for (; mask != 0; mask &= mask - 1) {
      *stop++ = base + (static_cast<unsigned>(std::countr_zero(mask)) >> 3);
    }
  };
#if defined(__GNUC__)
  // Sixteen bytes compared at once where the compiler has vector types (g++
  // and clang, also for Windows): each byte that is the separator comes out
  // as 0xFF, and its top bit serves as the word's mask does below.
  if constexpr (std::endian::native == std::endian::little) {
    using Bytes = char __attribute__((vector_size(16)));
    const std::size_t blocks = size & ~std::size_t{15};
    for (; at < blocks && stop < last; at += 16) {
      Bytes bytes;
      std::memcpy(&bytes, line.data() + at, sizeof bytes);
      const auto matches = bytes == separator;
      std::uint64_t halves[2];
      std::memcpy(halves, &matches, sizeof halves);
      take(halves[0] & ~kLow7, at);
      if (stop >= last) break;
      take(halves[1] & ~kLow7, at + 8);
    }
  }
#endif
  for (; at < whole && stop < last; at += 8)
    take(SeparatorsOf(LoadWord(line.data() + at), pattern), at);
  if (at < size && stop < last) {
    // The last few bytes, padded with a byte that is no separator.
    char tail[8];
    std::memset(tail, ~separator, sizeof tail);
    std::memcpy(tail, line.data() + at, size - at);
    take(SeparatorsOf(LoadWord(tail), pattern), at);
  }
  const int found = static_cast<int>(stop - first);
  // Field 1 begins after the stop before the line, and the last field ends
  // at the stop after the last separator: the end of the line.
  spots.stops_[0] = static_cast<std::size_t>(-1);
  *stop = size;
  // The rest after the last separator is a field; a separator at the very
  // end leaves none, and makes no empty last field.
  const int count = found + (line.back() == separator ? 0 : 1);
  spots.count_ = std::min(count, kMaxFields);
  return spots.count_;
}

namespace {

// Empties the slots above `count` that the split before may have filled.
void ClearAbove(int count, int& filled, std::array<std::string_view, kFieldSlots + 1>& slots) {
  if (filled > count) {
    std::fill(slots.begin() + count + 1, slots.begin() + filled + 1, std::string_view());
  }
  filled = count;
}

}  // namespace

int SplitFields(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  FieldSpots spots;
  const int count = LocateFields(line, separator, spots);
  char* store = fields.storage_.data();
  for (int slot = 1; slot <= count; ++slot) {
    const std::string_view field = spots[slot];
    if (!field.empty()) std::memcpy(store, field.data(), field.size());
    fields.slots_[slot] = std::string_view(store, field.size());
    store += field.size();
  }
  ClearAbove(count, fields.filled_, fields.slots_);
  return count;
}

int SplitFieldViews(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  FieldSpots spots;
  const int count = LocateFields(line, separator, spots);
  for (int slot = 1; slot <= count; ++slot) fields.slots_[slot] = spots[slot];
  ClearAbove(count, fields.filled_, fields.slots_);
  return count;
}

}  // namespace tornquil
