#include "text/field_split.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tornquil {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

// The first `separator` in [p, end), or end. Station fields are a few bytes
// long, too short for a search call each: eight bytes are tested at once,
// with the top bit of each byte of `found` set exactly where the byte is the
// separator.
const char* FindSeparator(const char* p, const char* end, char separator) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(separator);
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t x = word ^ pattern;
      const std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7);
      if (found != 0) return p + std::countr_zero(found) / 8;
      p += 8;
    }
  }
  while (p != end && *p != separator) ++p;
  return p;
}

// Calls take(slot, field) for each field of a non-empty line, each cut to
// kMaxFieldLength bytes; returns the count.
template <typename Take>
int ForEachField(std::string_view line, char separator, Take take) {
  const char* p = line.data();
  const char* const end = p + line.size();
  int count = 0;
  while (p != end && count < kMaxFields) {
    const char* const stop = FindSeparator(p, end, separator);
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(stop - p), kMaxFieldLength);
    take(++count, p, length);
    // Past the separator; a field longer than a slot loses the rest of it.
    p = stop == end ? end : stop + 1;
  }
  return count;
}

void ClearAbove(int count, std::array<std::string_view, kFieldSlots + 1>& slots) {
  std::fill(slots.begin() + count + 1, slots.begin() + kMaxFields + 1, std::string_view());
}

}  // namespace

int SplitFields(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  char* store = fields.storage_.data();
  const int count = ForEachField(line, separator, [&](int slot, const char* field, std::size_t n) {
    std::memcpy(store, field, n);
    fields.slots_[slot] = std::string_view(store, n);
    store += n;
  });
  ClearAbove(count, fields.slots_);
  return count;
}

int SplitFieldViews(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  const int count = ForEachField(line, separator, [&](int slot, const char* field, std::size_t n) {
    fields.slots_[slot] = std::string_view(field, n);
  });
  ClearAbove(count, fields.slots_);
  return count;
}

}  // namespace tornquil
