// ReadNumber, WriteNumber and ReplaceAll on arbitrary bytes. Besides not
// crashing: a failure names a position inside the text or just after it, a
// number is written with exactly the decimals asked for, a finite number
// written reads back, and replacing a text by itself changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "support/convenience_forms.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

void CheckWritten(const std::string& written, bool finite, int decimals,
                  const TextSettings& settings) {
  if (!finite) return;
  FUZZ_CHECK(written.size() > static_cast<std::size_t>(decimals));
  const std::size_t point = written.size() - decimals - 1;
  FUZZ_CHECK(written[point] == settings.decimal_separator);
  for (std::size_t i = point + 1; i < written.size(); ++i) {
    FUZZ_CHECK(written[i] >= '0' && written[i] <= '9');
  }
  if (settings.has_group_separator && settings.group_separator == settings.decimal_separator) {
    return;  // grouped with points, the text is no longer one number
  }
  std::string plain;
  for (char c : written) {
    if (!(settings.has_group_separator && c == settings.group_separator)) plain += c;
  }
  FUZZ_CHECK(ReadNumber(plain).ok);
}

}  // namespace
}  // namespace tornquil

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  TextSettings settings;
  settings.has_group_separator = input.ConsumeBool();
  settings.group_separator = input.ConsumeBool() ? '.' : ',';
  const std::string old_text = input.ConsumeBytesAsString(1 + input.ConsumeIntegralInRange(0, 3));
  const std::string text = input.ConsumeRemainingBytesAsString();

  NumberText number = ReadNumber(text);
  if (!number.ok) {
    FUZZ_CHECK(number.error_position >= 1 && number.error_position <= text.size() + 1);
  } else {
    for (int decimals : {1, 2}) {
      const double as_double = static_cast<double>(number.value);
      CheckWritten(WriteNumber(as_double, decimals, settings), std::isfinite(as_double), decimals,
                   settings);
      CheckWritten(WriteNumber(number.value, decimals, settings), std::isfinite(number.value),
                   decimals, settings);
    }
  }
  if (!old_text.empty()) {
    FUZZ_CHECK(ReplaceAll(text, old_text, old_text) == text);
    std::string removed = ReplaceAll(text, old_text, "");
    FUZZ_CHECK(removed.size() <= text.size());
    FUZZ_CHECK((removed.size() == text.size()) == (text.find(old_text) == std::string::npos));
  }
  return 0;
}
