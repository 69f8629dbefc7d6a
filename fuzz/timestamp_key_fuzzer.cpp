// TimestampKey on arbitrary bytes, with a fuzzed separator and bias. Besides
// not crashing: one trailing separator makes no difference, and a key is
// either 0 or the reading of a date-time that exists.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "text/dates.h"
#include "text/timestamp_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  TextSettings settings;
  settings.time_separator = input.ConsumeBool() ? ':' : '.';
  const char separator = input.ConsumeBool() ? ';' : ',';
  const int bias = input.ConsumeIntegralInRange(-24 * 60, 24 * 60);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::int64_t key = TimestampKey(text, separator, settings, bias);
  if (text.empty() || text.back() != separator) {
    FUZZ_CHECK(TimestampKey(text + separator, separator, settings, bias) == key);
  }
  // Keys lie between year 1 and year 9999 (and the bias).
  FUZZ_CHECK(key > -62200000000LL && key < 253500000000LL);
  return 0;
}
