// ConvertField and the WSWin line against a fuzzed header: the input holds a
// header line and a record line; every field of the record is converted by
// its heading, and a record for whose count the header gives columns (by
// layout or by name) gets its WSWin line. Besides not crashing: a value holds
// no point, and a WSWin line has 37 columns.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "support/convenience_forms.h"
#include "text/field_split.h"
#include "wswin/convert.h"
#include "wswin/layouts.h"
#include "wswin/wswin_columns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  const bool empty = input.ConsumeBool();
  const char separator = input.ConsumeBool() ? ';' : ',';
  TextSettings settings;
  settings.has_group_separator = input.ConsumeBool();
  settings.group_separator = input.ConsumeBool() ? '.' : ',';
  std::string text = input.ConsumeRemainingBytesAsString();
  std::size_t newline = std::min(text.find('\n'), text.size());
  const std::string header_line = text.substr(0, newline);
  const std::string record_line = text.substr(std::min(newline + 1, text.size()));

  static std::unique_ptr<FieldArray> header = std::make_unique<FieldArray>();
  static std::unique_ptr<FieldArray> record = std::make_unique<FieldArray>();
  const int header_count = SplitFields(header_line, separator, *header);
  const int record_count = SplitFields(record_line, separator, *record);
  const int fields = std::max({header_count, record_count, 1});

  std::string value;
  for (int m = 1; m <= std::min(fields, kMaxFields); ++m) {
    value.clear();
    ConvertField(m, *record, *header, empty, value);
    // A converted value is written in full, without exponent or digit
    // groups: the largest extended number has 4933 digits.
    FUZZ_CHECK(value.size() <= 5000);
    FUZZ_CHECK(value.find('.') == std::string::npos);
  }

  const WswinColumns columns = ChooseWswinColumns(record_count, *header, NamedPositionsOf(*header));
  if (columns.source != ColumnSource::kNone) {
    std::string line = "left over";
    static std::unique_ptr<FieldSpots> spots = std::make_unique<FieldSpots>();
    LocateFields(record_line, separator, *spots);
    BuildWswinLine(*spots, std::nullopt, columns.fields, columns.units, empty, settings, line);
    // Values split at "," may hold semicolons of their own.
    const auto semicolons = std::count(line.begin(), line.end(), ';');
    FUZZ_CHECK(separator == ';' ? semicolons == 36 : semicolons >= 36);
  }
  return 0;
}
