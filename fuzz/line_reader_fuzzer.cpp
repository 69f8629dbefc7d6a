// The line reader on arbitrary bytes delivered in fuzzed read sizes (as a
// pipe or a network drive may deliver them), optionally stretched beyond the
// reader's buffer and with a failing read. Checked against a plain reading of
// the line rules: LF, CR and CR LF end a line, a Ctrl-Z ends the file. Every
// line read back through WriteTextLine comes back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace {

constexpr int kReadError = 5;

// Bytes in memory that the caller keeps, handed out at most `chunk` at a
// time; read number `fail_read` (from 1; 0: none) fails. Writes are appended
// to them. The input is stretched to 70,000 bytes and more, so the file reads
// the caller's bytes rather than a copy of them.
class ChunkedFile : public tornquil::File {
 public:
  ChunkedFile(std::string& bytes, const std::vector<std::size_t>& chunks, int fail_read)
      : bytes_(bytes), chunks_(chunks), fail_read_(fail_read) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    if (++reads_ == fail_read_) return kReadError;
    std::size_t chunk = chunks_.empty() ? capacity : chunks_[reads_ % chunks_.size()];
    std::size_t n = std::min({capacity, chunk, bytes_.size() - position_});
    bytes_.copy(buffer, n, position_);
    position_ += n;
    *got = n;
    return 0;
  }
  int Write(std::string_view data) override {
    bytes_.append(data);
    return 0;
  }
  int Close() override { return 0; }

 private:
  std::string& bytes_;
  const std::vector<std::size_t>& chunks_;
  int fail_read_;
  int reads_ = 0;
  std::size_t position_ = 0;
};

// The lines of `bytes` by a plain reading of the rules, as views into it.
std::vector<std::string_view> ExpectedLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1A') {
    std::size_t end =
        std::min(bytes.find_first_of(std::string_view("\r\n\x1A", 3), at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n' && (end == at || bytes[at - 1] == '\r')) ++at;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tornquil;
  FuzzedDataProvider input(data, size);
  const bool stretch = input.ConsumeBool();
  const int fail_read = input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 8) : 0;
  std::vector<std::size_t> chunks;
  for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    chunks.push_back(input.ConsumeIntegralInRange<std::size_t>(1, 70000));
  }
  std::string bytes = input.ConsumeRemainingBytesAsString();
  // Long lines and lines across the reader's buffer without long inputs.
  if (stretch && !bytes.empty()) {
    std::size_t stretched = bytes.size();
    while (stretched < 70000) stretched *= 2;
    bytes.reserve(stretched);  // one allocation, not one per doubling
    while (bytes.size() < 70000) bytes += bytes;
  }

  // Each line is checked as it is read: the reader's view lasts until its
  // next call, and a copy of every line would cost more than the reading.
  const std::vector<std::string_view> expected = ExpectedLines(bytes);
  LineReader reader(std::make_unique<ChunkedFile>(bytes, chunks, fail_read), "input");
  std::size_t lines_read = 0;
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    if (reader.ReadFailure()) break;  // the line may be cut: it is never used
    FUZZ_CHECK(lines_read < expected.size() && line == expected[lines_read]);
    ++lines_read;
  }
  const Failure failure = reader.ReadFailure();
  FUZZ_CHECK(!failure || (failure.operation == Operation::kRead && failure.path == "input" &&
                          failure.error == kReadError));
  if (!failure) FUZZ_CHECK(lines_read == expected.size());
  FUZZ_CHECK(reader.ReadLine().empty() || reader.ReadFailure());

  // What is written reads back line for line.
  std::string written;
  written.reserve(bytes.size() + 2 * lines_read);  // at most every line and its CR LF
  LineWriter writer(std::make_unique<ChunkedFile>(written, chunks, 0));
  for (std::size_t n = 0; n < lines_read; ++n) FUZZ_CHECK(WriteTextLine(writer, expected[n]) == 0);
  FUZZ_CHECK(writer.Close() == 0);
  LineReader again(std::make_unique<ChunkedFile>(written, chunks, 0), "written");
  for (std::size_t n = 0; n < lines_read; ++n) {
    FUZZ_CHECK(!again.AtEnd());
    FUZZ_CHECK(again.ReadLine() == expected[n]);
  }
  FUZZ_CHECK(again.AtEnd());
  return 0;
}
