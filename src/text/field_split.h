// Splitting a line into fields at a separator character: no quoting, at most
// 299 fields of at most 255 bytes each.
#pragma once

#include <array>
#include <string_view>

namespace tornquil {

inline constexpr int kFieldSlots = 300;
inline constexpr int kMaxFields = 299;  // slot 300 is never filled
inline constexpr int kMaxFieldLength = 255;

// Slots are numbered from 1; slot 0 is never filled and reads as the empty
// text. SplitFields copies the fields into the array's own fixed storage, so
// that the array outlives the line it was split from; SplitFieldViews leaves
// them where they lie in the line. Neither allocates.
class FieldArray {
 public:
  std::string_view operator[](int slot) const { return slots_[slot]; }

 private:
  friend int SplitFields(std::string_view line, char separator, FieldArray& fields);
  friend int SplitFieldViews(std::string_view line, char separator, FieldArray& fields);

  std::array<std::string_view, kFieldSlots + 1> slots_{};
  std::array<char, kMaxFields * kMaxFieldLength> storage_{};
  int filled_ = 0;  // the slots above it are empty
};

// Fills `fields` from `line` and returns the field count (0 to 299). An empty
// line gives 0 and leaves the slots as they were. A separator at the very end
// of the line makes no empty last field.
int SplitFields(std::string_view line, char separator, FieldArray& fields);

// The same split, the slots viewing `line` itself: they are valid as long as
// the line is. For a record that is split, used and let go.
int SplitFieldViews(std::string_view line, char separator, FieldArray& fields);

}  // namespace tornquil
