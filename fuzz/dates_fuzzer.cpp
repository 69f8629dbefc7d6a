// The date and time readers and writers on arbitrary bytes, under fuzzed
// regional settings and current year. Besides not crashing: every date that
// reads exists, every time that reads is a time of day, and no written text is
// longer than 255 characters.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "support/convenience_forms.h"
#include "text/dates.h"
#include "text/record_date.h"
#include "wswin/import_file.h"

namespace tornquil {
namespace {

constexpr std::size_t kMaxWritten = 255;

void CheckDateTime(const std::optional<DateTime>& value) {
  if (!value) return;
  FUZZ_CHECK(DateExists(value->year, value->month, value->day));
  FUZZ_CHECK(value->hour >= 0 && value->hour <= 23);
  FUZZ_CHECK(value->minute >= 0 && value->minute <= 59);
  FUZZ_CHECK(value->second >= 0 && value->second <= 59);
  FUZZ_CHECK(value->millisecond >= 0 && value->millisecond <= 999);
}

}  // namespace
}  // namespace tornquil

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  TextSettings settings;
  settings.current_year = input.ConsumeIntegralInRange(1, 9999);
  settings.current_month = input.ConsumeIntegralInRange(1, 12);
  settings.time_separator = input.ConsumeBool() ? ':' : '.';
  if (input.ConsumeBool()) {
    settings.morning_designator = input.ConsumeRandomLengthString(4);
    settings.afternoon_designator = input.ConsumeRandomLengthString(4);
  }
  const char separator = input.PickValueInArray({'-', '/', ' ', '.'});
  const std::string pattern = input.ConsumeRandomLengthString(16);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckDateTime(ReadDate(text, "yyyy-mm-dd", separator, settings));
  CheckDateTime(ReadDate(text, pattern, separator, settings));
  CheckDateTime(ReadTime(text, settings));

  DateFormat format;
  format.date_separator = separator;
  format.short_date_pattern = separator == '/' ? "yyyy/mm/dd" : "yyyy-mm-dd";
  format.long_time_pattern = "hh:mm";
  std::optional<DateTime> value = ReadDateTime(text, format, settings);
  CheckDateTime(value);
  if (value) {
    FUZZ_CHECK(WriteDateTime(pattern, *value, format, settings).size() <= kMaxWritten);
    FUZZ_CHECK(DateTimeText(*value, format, settings).size() <= 2 * kMaxWritten + 1);
  }

  // The WSWin file is named after the date that a record begins with.
  if (std::optional<DateTime> date = ReadRecordDate(text, settings)) {
    const std::string name = ExpFileName(*date, settings);
    FUZZ_CHECK(name.size() == 12 && name.compare(0, 3, "EXP") == 0);
  }
  std::string columns;
  WswinDateTime(text, settings, columns);
  FUZZ_CHECK(columns == ";" || columns.size() == 16);
  return 0;
}
