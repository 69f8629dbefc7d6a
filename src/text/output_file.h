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
  // its handle between its turns: kWrite when the buffer cannot be written
  // out, kClose when the close fails. Resume opens it again, for lines to be
  // added at its end: kWrite on failure (the file is no longer whole). A
  // paused file is committed or discarded as an open one.
  Failure Pause();
  Failure Resume();

  // As for a LineWriter: `text` alone (part of a line), or `text` and CR LF;
  // kWrite on the final path with the platform's error number on failure.
  Failure Write(std::string_view text) {
    if (int error = WriteText(writer_, text)) return WriteFailure(error);
    return {};
  }
  Failure WriteLine(std::string_view text) {
    if (int error = WriteTextLine(writer_, text)) return WriteFailure(error);
    return {};
  }
  // As for a LineWriter: room for a line made where it is written, and its
  // end; kWrite when the block before it cannot be handed over.
  Failure LineRoom(std::size_t bytes, char** room) {
    if (int error = tornquil::LineRoom(writer_, bytes, room)) return WriteFailure(error);
    return {};
  }
  void EndLineInRoom(const char* end) { tornquil::EndLineInRoom(writer_, end); }

  // Writes out what the buffer holds, closes the file and renames it over its
  // final name: kWrite (the last block), kClose or kCommit with the error
  // number on failure, the temporary file then removed.
  Failure Commit();
  // Closes and removes the temporary file; the final name is left as it was.
  void Discard();

 private:
  // kWrite on the final path: kept out of the line functions, which are
  // written once per line and almost never fail.
  Failure WriteFailure(int error) const;
  // Writes out the buffer and closes the file, as Pause and Commit do.
  Failure WriteOutAndClose();

  Platform* platform_ = nullptr;
  OutputFolder folder_;
  std::string final_path_;
  std::string temporary_path_;  // empty once committed or discarded
  LineWriter writer_;
};

}  // namespace tornquil
