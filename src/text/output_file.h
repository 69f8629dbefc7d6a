// A text file the run writes. Its lines go to a temporary file beside the
// final name, which the file is renamed over only once every line is written
// and the file closed without error. Until then the final name keeps what it
// held, so a run that fails or is killed never leaves a cut file where a
// user or WSWin would take it for a result, and a link or a FIFO at the
// final name is replaced, never written through.
#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"
#include "platform/platform.h"
#include "text/line_writer.h"

namespace tornquil {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file neither committed nor discarded is discarded.
  ~OutputFile();

  // Creates the temporary file for `final_path` in `folder`, where it is
  // renamed and removed again; Operation::kCreate on failure.
  Failure Create(Platform& platform, const OutputFolder& folder, std::string final_path);

  bool is_open() const { return writer_.is_open(); }
  const std::string& path() const { return final_path_; }

  // Writes out and closes the temporary file, which stays uncommitted, so
  // that a file written in turns with others holds neither its buffer nor
  // its handle between its turns: kClose on failure. Resume opens it again,
  // for lines to be added at its end: kWrite on failure (the file is no
  // longer whole). A paused file is committed or discarded as an open one.
  Failure Pause();
  Failure Resume();

  // Closes the file and renames it over its final name: kClose or kCommit
  // with the error number on failure, the temporary file then removed.
  Failure Commit();
  // Closes and removes the temporary file; the final name is left as it was.
  void Discard();

 private:
  friend int WriteText(OutputFile& file, std::string_view text);
  friend int WriteTextLine(OutputFile& file, std::string_view text);
  friend int LineRoom(OutputFile& file, std::size_t bytes, char** room);
  friend void EndLineInRoom(OutputFile& file, const char* end);

  Platform* platform_ = nullptr;
  OutputFolder folder_;
  std::string final_path_;
  std::string temporary_path_;  // empty once committed or discarded
  LineWriter writer_;
};

// As for a LineWriter: `text` alone (part of a line), or `text` and CR LF.
// Each returns the platform's error number, 0 on success.
int WriteText(OutputFile& file, std::string_view text);
int WriteTextLine(OutputFile& file, std::string_view text);
// As for a LineWriter: room for a line made where it is written, and its end.
int LineRoom(OutputFile& file, std::size_t bytes, char** room);
void EndLineInRoom(OutputFile& file, const char* end);

}  // namespace tornquil
