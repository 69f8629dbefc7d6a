// Writes text files one line at a time. Every line ends in CR LF. Lines are
// gathered in a buffer and handed to the file in large blocks, so that a run
// makes a few hundred system calls per file instead of one per line; the
// buffer goes to the file when it is full and at Close. A file is written
// under a name of its own until it is complete, so nothing depends on a line
// reaching the file the moment it is written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/file.h"

namespace tornquil {

class LineWriter {
 public:
  LineWriter() = default;
  // Gathers up to file->WriteBufferBytes() bytes; a file that asks for 0 gets
  // each line in one Write of its own, as it is written.
  explicit LineWriter(std::unique_ptr<File> file);
  LineWriter(LineWriter&&) = default;
  LineWriter& operator=(LineWriter&&) = default;
  // A writer dropped on a failure path hands the file what it holds, so that
  // the file has every line written before the failure; errors then go unsaid,
  // as the run already ends with another.
  ~LineWriter();

  bool is_open() const { return file_ != nullptr; }

  // Hands what the buffer holds to the file; returns the platform's error
  // number, 0 on success. Safe when not open. A file written out this way
  // before Close tells a failed write from a failed close.
  int Flush();

  // Writes what the buffer holds and closes the file; returns the first
  // failure of either, if any. Safe when not open.
  int Close();

 private:
  friend int WriteText(LineWriter& writer, std::string_view text);
  friend int WriteTextLine(LineWriter& writer, std::string_view text);
  friend int LineRoom(LineWriter& writer, std::size_t bytes, char** room);
  friend void EndLineInRoom(LineWriter& writer, const char* end);

  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::string line_;  // without a buffer: the line so far and its CR LF, reused
};

// Writes `text` as the start, or the next part, of a line that a later
// WriteTextLine ends; for a line made up piece by piece. Returns as
// WriteTextLine does. Without a buffer the pieces wait for the line's end,
// so that the whole line still goes in one Write.
int WriteText(LineWriter& writer, std::string_view text);

// Writes `text` and CR LF; returns the platform's error number, 0 on success.
// A failure may belong to lines written earlier, whose bytes were still in the
// buffer: either way the file no longer holds what was written.
int WriteTextLine(LineWriter& writer, std::string_view text);

// For a line made where it is written: room in the block for up to `bytes`
// bytes and the line end, the block handed to the file first if less is left.
// `*room` is nullptr for a file without a block and a line longer than one:
// such a line goes by WriteTextLine. Returns the platform's error number of
// handing over the block, 0 on success.
int LineRoom(LineWriter& writer, std::size_t bytes, char** room);

// Ends the line put into the room that LineRoom gave, at `end`, with CR LF.
void EndLineInRoom(LineWriter& writer, const char* end);

}  // namespace tornquil
