// Test doubles: a platform with a fixed clock, bias and regional settings over
// the real file system, a console that records bytes, and a temporary
// directory that fixtures are written into.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/forwarding_platform.h"

namespace tornquil::testing {

// Records everything written to it; can be told to fail every write.
class RecordingFile : public File {
 public:
  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return 0;
  }
  int Write(std::string_view data) override {
    if (fail_writes_with_ != 0) return fail_writes_with_;
    bytes_.append(data);
    return 0;
  }
  int Close() override { return 0; }

  const std::string& bytes() const { return bytes_; }
  void FailWritesWith(int error) { fail_writes_with_ = error; }

 private:
  std::string bytes_;
  int fail_writes_with_ = 0;
};

// Reads the given bytes, at most `chunk` of them per Read call; can fail the
// n-th read.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes, std::size_t chunk = 1 << 20)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    if (++reads_ == fail_read_number_) return fail_error_;
    std::size_t n = std::min({capacity, chunk_, bytes_.size() - position_});
    bytes_.copy(buffer, n, position_);
    position_ += n;
    *got = n;
    return 0;
  }
  int Write(std::string_view) override { return 9; }
  int Close() override { return close_error_; }
  void FailRead(int number, int error) {
    fail_read_number_ = number;
    fail_error_ = error;
  }
  void FailClose(int error) { close_error_ = error; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
  int reads_ = 0;
  int fail_read_number_ = 0;
  int fail_error_ = 0;
  int close_error_ = 0;
};

// The native file system with everything else fixed: 15 June 2024 17:50:03,
// bias -60 (UTC+1), the defaults of a platform without regional settings.
class TestPlatform : public ForwardingPlatform {
 public:
  TestPlatform() : ForwardingPlatform(MakeNativePlatform()) {}
  // The same over another platform's files (the file system in memory).
  explicit TestPlatform(std::unique_ptr<Platform> files) : ForwardingPlatform(std::move(files)) {}

  RegionalSettings ReadRegionalSettings() override { return regional; }
  DateTime LocalNow() override { return now; }
  int TimeZoneBiasMinutes() override { return bias_minutes; }

  DateTime now{2024, 6, 15, 17, 50, 3, 0};
  int bias_minutes = -60;
  RegionalSettings regional;
};

// Hands out `next` as the next file the run creates, so that a stage can write
// into memory; nothing is made on disk, and the commit of such a file (a
// rename of a temporary file that never existed) succeeds without effect.
class InMemoryOutputPlatform : public TestPlatform {
 public:
  int CreateTemporaryFile(const OutputFolder& folder, const std::string& final_path,
                          std::unique_ptr<File>* file, std::string* temporary_path) override {
    if (next == nullptr) {
      return TestPlatform::CreateTemporaryFile(folder, final_path, file, temporary_path);
    }
    *file = std::move(next);
    *temporary_path = final_path + ".in-memory";
    return 0;
  }
  int RenameOver(const OutputFolder& folder, const std::string& from,
                 const std::string& to) override {
    if (from == to + ".in-memory") return 0;
    return TestPlatform::RenameOver(folder, from, to);
  }
  int RemoveFile(const OutputFolder& folder, const std::string& path) override {
    if (path.ends_with(".in-memory")) return 0;
    return TestPlatform::RemoveFile(folder, path);
  }

  std::unique_ptr<File> next;
};

// A fresh directory under the system's temporary directory, removed again at
// the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing delimiter, ready to have names appended.
  std::string path() const;
  // path() + name + the platform's own delimiter: a directory argument as a
  // user of this platform would write it.
  std::string Subdirectory(const std::string& name) const;
  // Writes `bytes` to `name` (below the directory; parents are created).
  void Write(const std::string& name, std::string_view bytes) const;
  // The bytes of `name`, or "<missing>" when there is no such file.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names in the directory (or in `subdirectory` of it), sorted: what a
  // run left there, temporary files included.
  std::vector<std::string> Names(const std::string& subdirectory = "") const;
  // Every entry below the directory, by its path relative to it, with what
  // it holds: a file its bytes, a link where it leads, a directory
  // "<directory>", anything else (a FIFO, never opened) "<no file>". A run
  // that must leave the directory as it was leaves this as it was.
  std::map<std::string, std::string> Snapshot() const;

 private:
  std::filesystem::path root_;
};

// Creates a directory below `parent` (which ends in a delimiter) whose path,
// its closing delimiter included, is exactly `length` characters long, made
// of components short enough for any file system; returns that path.
std::string MakeLongDirectory(const std::string& parent, std::size_t length);

// `path` with every "/" written as the platform's own delimiter, as a user
// of this platform would type it (unchanged on POSIX).
std::string Native(std::string path);

// Runs Tornquil in-process; returns the exit code, the console bytes and the
// notices written to standard error.
struct RunResult {
  int exit_code = -1;
  std::string console;
  std::string notices;
};
RunResult RunInProcess(const std::vector<std::string>& args, TestPlatform& platform);
// The same with arguments as the platform hands them over, some perhaps not
// exact (a character the code page could not hold).
RunResult RunArgumentsInProcess(const std::vector<Argument>& args, TestPlatform& platform);

// Joins lines with CR LF after each, the way every file and console line ends.
std::string CrLf(std::initializer_list<std::string_view> lines);

// The console line, without its line end, that ends a run on a failed read,
// write, close or commit of `path`: the reason as this platform words it.
std::string IoErrorLine(const std::string& path, int error);

// The console bytes of the banner and the 22 lines of the usage text, as
// written out in full here so that a change of the program's text shows.
std::string BannerAndUsage();

}  // namespace tornquil::testing

namespace tornquil::testing {

// Runs the built executable with `args`, standard input from the null device
// (as a test runner starts it), and returns its exit code and the bytes of its
// standard output and standard error.
RunResult RunExecutable(const std::vector<std::string>& args);
#ifndef _WIN32
// The same, started by the shell after `shell_prefix`: "ulimit -f 8;" to run
// it under a limit, or AsOrdinaryUser() to run it without root's rights.
RunResult RunExecutableAfter(const std::string& shell_prefix, const std::vector<std::string>& args);
// A prefix that drops root's rights (to the user and group "nobody"), or
// nothing for a user who has none: a test of what an ordinary user may
// not do must not pass just because CI runs as root.
std::string AsOrdinaryUser();
#endif
#ifdef _WIN32
// The same with arguments as the system holds them (UTF-16), for names that
// the code page cannot hold.
RunResult RunWideExecutable(const std::vector<std::wstring>& args);
#endif

// The real station exports kept beside the repository, or "" when absent.
std::string RealFixturesDirectory();

}  // namespace tornquil::testing
