// Reads a text file one line at a time through a buffer. LF, CR and CR LF
// all end a line; a Ctrl-Z (0x1A) ends the file for reading. A line is never
// cut: the buffer grows to hold a line longer than itself, and the line is
// handed out from there, held once; it shrinks back once that line is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/file.h"

namespace tornquil {

class LineReader {
 public:
  LineReader() = default;
  explicit LineReader(std::unique_ptr<File> file);
  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  bool is_open() const { return file_ != nullptr; }

  // True when no byte is left or the next byte is Ctrl-Z. A read failure also
  // ends the file; error() then tells it.
  bool AtEnd();

  // The next line without its line end; the empty text at the end of the file.
  // The view stays valid until the next call on this reader.
  std::string_view ReadLine();

  // Passes over the next line without holding it: a line longer than the
  // buffer is let go block by block instead of growing the buffer.
  void SkipLine();

  // The first read failure (the platform's error number), 0 when none.
  int error() const { return error_; }

  // Whether the reader has come to a Ctrl-Z, past which it reads nothing.
  bool met_end_mark() const { return met_end_mark_; }
  // The line the Ctrl-Z stands in, counted from 1: the line it ends, or the
  // one it begins.
  std::int64_t end_mark_line() const { return line_ends_ + 1; }
  // Reads what lies after the Ctrl-Z only to count it, into `*bytes`;
  // returns the read failure, if any. The reader stays at its end.
  int CountBytesAfterEndMark(std::int64_t* bytes);

  // Closes the file; returns the close failure, if any. Safe when not open.
  int Close();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  struct Free {
    void operator()(char* bytes) const;
  };

  // Reads more bytes after those not yet consumed, which move to the front;
  // a buffer they fill grows first. False at end or on failure.
  bool Fill();
  // Consumes the line end at `stop` (LF, CR or CR LF; a Ctrl-Z stays).
  void ConsumeLineEnd(std::size_t stop);
  // Sets the buffer's size; throws std::bad_alloc when memory runs out.
  void Resize(std::size_t capacity);

  std::unique_ptr<File> file_;
  // Allocated with malloc, so that growing a large buffer can remap its pages
  // instead of copying them into a second one.
  std::unique_ptr<char, Free> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first byte not yet consumed
  std::size_t end_ = 0;    // end of the bytes read
  bool at_file_end_ = false;
  bool skip_lf_ = false;  // the last line ended in a CR at the end of the buffer
  bool met_end_mark_ = false;
  std::int64_t line_ends_ = 0;  // line ends consumed so far
  int error_ = 0;
};

}  // namespace tornquil
