// Reads a text file one line at a time through a buffer. LF, CR and CR LF
// all end a line; a Ctrl-Z (0x1A) ends the file for reading. A line is never
// cut: the buffer grows to hold a line longer than itself, and the line is
// handed out from there, held once; it shrinks back once that line is read.
// The reader knows the path of its file and tells its own read and close
// failures (kRead, kClose on that path), so that no caller repeats the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/file.h"

namespace tornquil {

class LineReader {
 public:
  LineReader() = default;
  // Reads `file`, opened from `path`, which every failure names.
  LineReader(std::unique_ptr<File> file, std::string path);
  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // True when no byte is left or the next byte is Ctrl-Z. A read failure also
  // ends the file; ReadFailure() then tells it.
  bool AtEnd();

  // The next line without its line end; the empty text at the end of the file.
  // The view stays valid until the next call on this reader. A read failure
  // may have cut the line short: ReadFailure() tells whether it may be used.
  std::string_view ReadLine();

  // Passes over the next line without holding it: a line longer than the
  // buffer is let go block by block instead of growing the buffer.
  void SkipLine();

  // The first read failure: kRead on the path with the platform's error
  // number, none while reading goes well. Asked after every line, so the
  // failure is only built once there is one.
  Failure ReadFailure() const {
    return error_ == 0 ? Failure() : FailureOf(Operation::kRead, error_);
  }
  // A line of this file that the caller cannot copy for want of memory (a
  // record recoded or joined) fails as a read, as a line too long to read
  // does: kRead with the platform's out-of-memory error number.
  Failure OutOfMemoryFailure() const;

  // Whether the reader has come to a Ctrl-Z, past which it reads nothing.
  bool met_end_mark() const { return met_end_mark_; }
  // The line the Ctrl-Z stands in, counted from 1: the line it ends, or the
  // one it begins.
  std::int64_t end_mark_line() const { return line_ends_ + 1; }
  // Reads what lies after the Ctrl-Z only to count it, into `*bytes`;
  // returns the read failure, if any (kRead). The reader stays at its end.
  Failure CountBytesAfterEndMark(std::int64_t* bytes);

  // Closes the file: kClose on the path when the close fails. Safe when not
  // open.
  Failure Close();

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
  // `operation` on the path: kept out of the line functions, which run once
  // per line and almost never fail.
  Failure FailureOf(Operation operation, int error) const;

  std::unique_ptr<File> file_;
  std::string path_;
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
