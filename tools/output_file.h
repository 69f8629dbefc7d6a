// A file written through one large buffer: lines are composed in place in the
// buffer and handed to the operating system a megabyte at a time, so that
// years of one-minute records stream out at disk speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace tornquil::make_export {

// No line the generator writes comes near this; a line is always composed in
// one piece of the buffer.
inline constexpr std::size_t kMaxLineBytes = 16 * 1024;

struct OutputFile {
  std::FILE* handle = nullptr;
  std::string path;
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;
  bool failed = false;
  std::uint64_t bytes_written = 0;
  std::uint64_t lines_written = 0;
};

// Creates (or empties) the file; false when it cannot be created.
bool OpenOutput(const std::string& path, OutputFile* file);
// Writes what is buffered and closes; false when any write or the close failed.
bool CloseOutput(OutputFile& file);
bool IsOpen(const OutputFile& file);

// Start of a line: makes room for one line and returns where it begins.
char* BeginLine(OutputFile& file);
// End of a line that ends at `end`: appends CR LF and keeps the bytes.
void EndLine(OutputFile& file, char* end);

// Appending to a line under construction; each returns the new end.
char* Put(char* out, std::string_view text);
char* PutChar(char* out, char c);
char* PutUnsigned(char* out, std::uint64_t value);
// A whole number written with `decimals` digits after a point: 215 with one
// decimal is "21.5", -3 is "-0.3".
char* PutFixed(char* out, std::int64_t value, int decimals);

}  // namespace tornquil::make_export
