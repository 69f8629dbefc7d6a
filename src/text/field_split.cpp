#include "text/field_split.h"

#include <algorithm>
#include <cstring>

namespace tornquil {

int SplitFields(std::string_view line, char separator, FieldArray& fields) {
  if (line.empty()) return 0;
  int count = 0;
  char* store = fields.storage_.data();
  std::string_view rest = line;
  while (!rest.empty() && count < kMaxFields) {
    ++count;
    std::size_t end = rest.find(separator);
    std::size_t length =
        std::min<std::size_t>(end == std::string_view::npos ? rest.size() : end, kMaxFieldLength);
    std::memcpy(store, rest.data(), length);
    fields.slots_[count] = std::string_view(store, length);
    store += length;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  for (int slot = count + 1; slot <= kMaxFields; ++slot) fields.slots_[slot] = std::string_view();
  return count;
}

}  // namespace tornquil
