// Splitting a line into fields at a separator character: no quoting, at most
// 299 fields of at most 255 bytes each.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tornquil {

inline constexpr int kFieldSlots = 300;
inline constexpr int kMaxFields = 299;  // slot 300 is never filled
inline constexpr int kMaxFieldLength = 255;

// Where the fields of one line lie: its separators, found eight bytes at a
// time, with the field count and any one field read from them on demand. A
// record that needs a few of its fields, as the WSWin line does, pays for no
// view of the others. Views are valid as long as the line is.
class FieldSpots {
 public:
  int count() const { return count_; }
  // The line the fields lie in.
  std::string_view line() const { return line_; }

  // Field `n` whole, however long: for a caller that knows n to lie in 1 to
  // count() and cuts the field itself.
  std::string_view Uncut(int n) const {
    const std::size_t begin = stops_[n - 1] + 1;
    return std::string_view(line_.data() + begin, stops_[n] - begin);
  }

  // Field `n` (from 1), cut to 255 bytes; the empty text for 0 and above the
  // count.
  std::string_view operator[](int n) const {
    if (static_cast<unsigned>(n) - 1 >= static_cast<unsigned>(count_)) return {};
    // Between the stop before (for field 1, the one before the line) and its
    // own (for the last field, the end of the line).
    const std::size_t begin = stops_[n - 1] + 1;
    return std::string_view(line_.data() + begin,
                            std::min<std::size_t>(stops_[n] - begin, kMaxFieldLength));
  }

 private:
  friend int LocateFields(std::string_view line, char separator, FieldSpots& spots);

  std::string_view line_;
  int count_ = 0;
  // stops_[k]: the position of the k-th separator (from 1); stops_[0] is
  // one before the line, and the stop after the last separator is the end of
  // the line. Left unset until a line is located, as the scan writes ahead of
  // what it counts.
  std::array<std::size_t, kMaxFields + 9> stops_;
};

// Locates the fields of `line` and returns their count (0 to 299) by the same
// rules as SplitFields.
int LocateFields(std::string_view line, char separator, FieldSpots& spots);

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
// the line is.
int SplitFieldViews(std::string_view line, char separator, FieldArray& fields);

}  // namespace tornquil
