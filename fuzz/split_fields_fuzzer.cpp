// SplitFields and SplitFieldViews on arbitrary lines, checked against a plain reading of its
// rules: at most 299 fields, each cut to 255 bytes, no empty field after a
// final separator, the slots above the count emptied.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/field_split.h"

namespace {

std::vector<std::string> ExpectedFields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string rest = line;
  while (!rest.empty() && fields.size() < tornquil::kMaxFields) {
    std::size_t end = std::min(rest.find(separator), rest.size());
    fields.push_back(rest.substr(0, std::min<std::size_t>(end, tornquil::kMaxFieldLength)));
    rest.erase(0, std::min(end + 1, rest.size()));
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  const char separator = input.ConsumeIntegral<char>();
  const std::string first = input.ConsumeRandomLengthString();
  const std::string line = input.ConsumeRemainingBytesAsString();

  // The array is reused, as the run reuses its two arrays from record to record.
  // Both splits, the copying one and the one whose slots view the line.
  static std::unique_ptr<FieldArray> fields = std::make_unique<FieldArray>();
  const std::vector<std::string> expected = ExpectedFields(line, separator);
  for (auto split : {&SplitFields, &SplitFieldViews}) {
    split(first, separator, *fields);
    const int count = split(line, separator, *fields);
    if (line.empty()) {
      FUZZ_CHECK(count == 0);
      continue;
    }
    FUZZ_CHECK(count == static_cast<int>(expected.size()));
    for (int slot = 1; slot <= count; ++slot) FUZZ_CHECK((*fields)[slot] == expected[slot - 1]);
    for (int slot = count + 1; slot <= kFieldSlots; ++slot) FUZZ_CHECK((*fields)[slot].empty());
  }
  return 0;
}
