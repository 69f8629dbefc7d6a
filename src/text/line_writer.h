// Writes text files one line at a time. Every line ends in CR LF and goes to
// the file in a single write, so a file is complete up to its last line
// whenever a run stops.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/file.h"

namespace tornquil {

class LineWriter {
 public:
  LineWriter() = default;
  explicit LineWriter(std::unique_ptr<File> file) : file_(std::move(file)) {}
  LineWriter(LineWriter&&) = default;
  LineWriter& operator=(LineWriter&&) = default;

  bool is_open() const { return file_ != nullptr; }

  // Closes the file; returns the close failure, if any. Safe when not open.
  int Close();

 private:
  friend int WriteTextLine(LineWriter& writer, std::string_view text);

  std::unique_ptr<File> file_;
  std::string line_;  // the text and its CR LF, reused from line to line
};

// Writes `text` and CR LF; returns the platform's error number, 0 on success.
int WriteTextLine(LineWriter& writer, std::string_view text);

}  // namespace tornquil
