// The three whole-line recodings on arbitrary bytes under every combination of
// switches. Besides not crashing: both forms of each recoding agree, the
// spreadsheet form keeps the length and leaves no point, marker removal never
// lengthens a line, and without switches the header is unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "support/convenience_forms.h"
#include "text/recode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  HeaderRecoding recoding;
  recoding.csv = input.ConsumeBool();
  recoding.ansi = input.ConsumeBool();
  recoding.ascii = !recoding.ansi && input.ConsumeBool();
  const std::string line = input.ConsumeRemainingBytesAsString();

  const std::string header = RecodeHeaderLine(line, recoding);
  if (!recoding.csv && !recoding.ansi && !recoding.ascii) FUZZ_CHECK(header == line);
  FUZZ_CHECK(header.size() <= line.size());

  std::string out = "left over";
  RecodeDataLine(line, out);
  FUZZ_CHECK(out == RecodeDataLine(line));
  FUZZ_CHECK(out.size() == line.size());
  FUZZ_CHECK(out.find('.') == std::string::npos);

  StripEmptyMarkers(line, out);
  FUZZ_CHECK(out == StripEmptyMarkers(line));
  FUZZ_CHECK(out.size() <= line.size());
  return 0;
}
