/*
 * Collects lines in a memory buffer and writes it out when the next line might not fit. A line is
 * built by BeginLine, then the Put functions, then EndLine; the pointer they pass along is the
 * only record of its length until EndLine stores it. Write errors are remembered and reported by
 * CloseOutput.
 */
#include "output_file.h"

#include <cstring>

namespace tornquil::make_export {
namespace {

// Must be no smaller than kMaxLineBytes, or a line could not fit even after a flush.
constexpr std::size_t kBufferBytes = 1 << 20;

void Flush(OutputFile& file) {
  if (file.used == 0) return;
  if (std::fwrite(file.buffer.get(), 1, file.used, file.handle) != file.used) file.failed = true;
  // Counts the bytes handed over, even when the write fell short.
  file.bytes_written += file.used;
  file.used = 0;
}

}  // namespace

bool OpenOutput(const std::string& path, OutputFile* file) {
  file->path = path;
  file->handle = std::fopen(path.c_str(), "wb");
  if (file->handle == nullptr) return false;
  // The buffer below already batches the writes; a second one would only copy.
  std::setvbuf(file->handle, nullptr, _IONBF, 0);
  file->buffer = std::make_unique<char[]>(kBufferBytes);
  file->used = 0;
  file->failed = false;
  file->bytes_written = 0;
  file->lines_written = 0;
  return true;
}

bool CloseOutput(OutputFile& file) {
  if (file.handle == nullptr) return true;
  Flush(file);
  if (std::fclose(file.handle) != 0) file.failed = true;
  file.handle = nullptr;
  file.buffer.reset();
  return !file.failed;
}

bool IsOpen(const OutputFile& file) {
  return file.handle != nullptr;
}

char* BeginLine(OutputFile& file) {
  // Room is checked only here, so a line and its CR LF must stay within kMaxLineBytes.
  if (kBufferBytes - file.used < kMaxLineBytes) Flush(file);
  return file.buffer.get() + file.used;
}

void EndLine(OutputFile& file, char* end) {
  *end++ = '\r';
  *end++ = '\n';
  file.used = static_cast<std::size_t>(end - file.buffer.get());
  ++file.lines_written;
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutChar(char* out, char c) {
  *out = c;
  return out + 1;
}

char* PutUnsigned(char* out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits.
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Takes 0 to 3 decimals. The sign is written separately, as the whole part of -3 tenths is 0 and
// would lose it.
char* PutFixed(char* out, std::int64_t value, int decimals) {
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000};
  if (value < 0) *out++ = '-';
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t scale = kScale[decimals];
  out = PutUnsigned(out, magnitude / scale);
  if (decimals == 0) return out;
  *out++ = '.';
  std::uint64_t fraction = magnitude % scale;
  // Filled from the right to keep leading zeros: 1205 with two decimals gives "12.05".
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + decimals;
}

}  // namespace tornquil::make_export
