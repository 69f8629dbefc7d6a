#include "text/field_split.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tornquil {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

// The separators among eight bytes as a mask: the top bit of each byte is
// set exactly where the byte is the separator.
std::uint64_t SeparatorsOf(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Calls take(slot, field, length) for each field of a non-empty line, each
// cut to kMaxFieldLength bytes; returns the count. Station fields are a few
// bytes long, too short for a search call each: the line is read eight bytes
// at a time, and each separator found in them closes a field.
template <typename Take>
int ForEachField(std::string_view line, char separator, Take take) {
  const char* const end = line.data() + line.size();
  const char* field = line.data();
  int count = 0;
  auto close_field = [&](const char* stop) {
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(stop - field), kMaxFieldLength);
    take(++count, field, length);
    field = stop == end ? end : stop + 1;
  };
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(separator);
    const char* block = line.data();
    for (; end - block >= 8; block += 8) {
      std::uint64_t word;
      std::memcpy(&word, block, sizeof word);
      for (std::uint64_t found = SeparatorsOf(word, pattern); found != 0; found &= found - 1) {
        close_field(block + std::countr_zero(found) / 8);
        if (count == kMaxFields) return count;
      }
    }
    for (; block != end; ++block) {
      if (*block != separator) continue;
      close_field(block);
      if (count == kMaxFields) return count;
    }
  } else {
    for (const char* p = line.data(); p != end; ++p) {
      if (*p != separator) continue;
      close_field(p);
      if (count == kMaxFields) return count;
    }
  }
  // The rest after the last separator; a separator at the very end leaves
  // none, and makes no empty last field.
  if (field < end) close_field(end);
  return count;
}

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
  char* store = fields.storage_.data();
  const int count = ForEachField(line, separator, [&](int slot, const char* field, std::size_t n) {
    std::memcpy(store, field, n);
    fields.slots_[slot] = std::string_view(store, n);
    store += n;
  });
  ClearAbove(count, fields.filled_, fields.slots_);
  return count;
}

int SplitFieldViews(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  const int count = ForEachField(line, separator, [&](int slot, const char* field, std::size_t n) {
    fields.slots_[slot] = std::string_view(field, n);
  });
  ClearAbove(count, fields.filled_, fields.slots_);
  return count;
}

}  // namespace tornquil
