#include "text/field_split.h"

#include <cstring>

namespace tornquil {

int SplitFields(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  // One pass over the line that copies each field while looking for its end:
  // station fields are a few bytes long, too short for a search call per
  // field to pay off.
  char* store = fields.storage_.data();
  const char* p = line.data();
  const char* const end = p + line.size();
  int count = 0;
  while (p != end && count < kMaxFields) {
    char* const field = store;
    const char* const limit = end - p > kMaxFieldLength ? p + kMaxFieldLength : end;
    while (p != limit && *p != separator) *store++ = *p++;
    fields.slots_[++count] = std::string_view(field, static_cast<std::size_t>(store - field));
    if (p != end && *p != separator) {
      // A field longer than a slot: the rest of it is dropped.
      const void* next = std::memchr(p, separator, static_cast<std::size_t>(end - p));
      p = next == nullptr ? end : static_cast<const char*>(next);
    }
    if (p != end) ++p;  // the separator
  }
  for (int slot = count + 1; slot <= kMaxFields; ++slot) fields.slots_[slot] = std::string_view();
  return count;
}

}  // namespace tornquil
