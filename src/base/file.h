// An open file or stream, as every layer sees it. Implementations come from
// the platform (files, standard streams) and from the layers that wrap a file
// (the progress line counting the bytes read).
#pragma once

#include <cstddef>
#include <string_view>

namespace tornquil {

// Every call reports failure as the platform's error number (errno on POSIX,
// GetLastError() on Windows): 0 means success, and a failure is never
// reported as 0. Destroying a file that is still open closes it, so that an
// early return leaves nothing open; the normal path closes explicitly, to
// learn whether the close failed.
class File {
 public:
  virtual ~File() = default;
  // Reads up to `capacity` bytes; `*got` is 0 at the end of the file.
  virtual int Read(char* buffer, std::size_t capacity, std::size_t* got) = 0;
  // Writes all of `data` straight to the file (no buffering in between), so
  // that what was written is in the file when the call returns.
  virtual int Write(std::string_view data) = 0;
  virtual int Close() = 0;

  // How many bytes a line writer may gather before it hands them to Write:
  // files on disk take large blocks, one system call for many lines. 0 (the
  // default) asks for every line in one Write of its own as it is written,
  // as the console and the test doubles that fail the n-th write need.
  virtual std::size_t WriteBufferBytes() const { return 0; }
};

// The block size of files written to disk. Measured on a year of one-minute
// records with -wswin: 64 KiB, 256 KiB and 1 MiB blocks cost 0.79, 0.75 and
// 0.70 s of processor time; the run's peak memory stays under 5 MB.
inline constexpr std::size_t kFileWriteBufferBytes = 1024 * 1024;

}  // namespace tornquil
