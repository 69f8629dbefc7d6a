// The working copy of a line that is recoded where it lies (a record joined
// from two lines, a line losing its markers). It keeps its memory from line
// to line, so that a run allocates nothing per line, but never holds a long
// line twice and gives a long line's memory back once lines are short again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tornquil {

// What a working copy keeps from line to line.
inline constexpr std::size_t kKeptWorkingCapacity = 1 << 20;

// Sets `out` to `a` followed by `b`. When `out` must grow, or holds far more
// memory than the text needs, its old memory goes before the new is taken.
inline void AssignWorkingText(std::string& out, std::string_view a, std::string_view b = {}) {
  const std::size_t size = a.size() + b.size();
  if (size > out.capacity() ||
      (out.capacity() > kKeptWorkingCapacity && size <= kKeptWorkingCapacity)) {
    std::string().swap(out);
    out.reserve(size);
  }
  out.assign(a);
  out.append(b);
}

}  // namespace tornquil
