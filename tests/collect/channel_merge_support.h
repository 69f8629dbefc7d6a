// Shared fixture of the channel merge tests: a temporary work directory, a
// platform whose file operations fail on demand, and a way to run one merge.
#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "run/run_context.h"
#include "support/test_platform.h"

namespace tornquil::testing {

// Four record times five minutes apart, in the order the merges expect.
constexpr std::string_view kT1 = "2024-01-05 12:00";
constexpr std::string_view kT2 = "2024-01-05 12:05";
constexpr std::string_view kT3 = "2024-01-05 12:10";
constexpr std::string_view kT4 = "2024-01-05 12:15";

// A TestPlatform that fails the creation of, the writes to or a read of one
// named file, each with its own error number.
class FaultyPlatform : public TestPlatform {
 public:
  int CreateTemporaryFile(const std::string& path, std::unique_ptr<File>* file,
                          std::string* temporary_path) override {
    if (path == create_fails.first) return create_fails.second;
    if (path == write_fails.first) {
      auto failing = std::make_unique<RecordingFile>();
      failing->FailWritesWith(write_fails.second);
      *file = std::move(failing);
      return 0;
    }
    return TestPlatform::CreateTemporaryFile(path, file, temporary_path);
  }
  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    if (path == read_fails.first) {
      // A few bytes per read, so that the failing second read comes mid-file.
      auto failing = std::make_unique<MemoryFile>(read_fails_bytes, 8);
      failing->FailRead(2, read_fails.second);
      *file = std::move(failing);
      return 0;
    }
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    if (read_chunk != 0) {
      // The same bytes, handed out a few at a time, as a pipe or a network
      // drive may hand them out.
      std::string bytes;
      char buffer[4096];
      std::size_t got = 0;
      while ((*file)->Read(buffer, sizeof buffer, &got) == 0 && got > 0) bytes.append(buffer, got);
      *file = std::make_unique<MemoryFile>(std::move(bytes), read_chunk);
    }
    return 0;
  }

  std::pair<std::string, int> create_fails;  // full path, error number
  std::pair<std::string, int> write_fails;
  std::pair<std::string, int> read_fails;
  std::string read_fails_bytes;  // what the failing file gives before it fails
  std::size_t read_chunk = 0;    // most bytes a read of any other file gives; 0: no limit
};

struct MergeResult {
  int exit_code = 0;  // 0: the run goes on
  std::string console;
};

class ChannelMergeTest : public ::testing::Test {
 protected:
  using Merge = Failure (*)(const CollectTools&, const std::string&);

  // Runs `merge`; a failure ends it as the rebuild of a run ends.
  MergeResult Run(Merge merge, char separator = ',', bool empty = false) {
    RecordingFile console;
    RunContext context(platform, console);
    context.options.csv = separator == ';';
    context.options.separator = separator;
    context.options.empty = empty;
    Failure failure = merge(CollectToolsOf(context), dir.path());
    return {failure ? EndRebuild(context, failure).exit_code() : 0, console.bytes()};
  }

  // The console line of a read, write or create failure.
  std::string IoFailureLine(const std::string& name, int error) {
    return CrLf({"I/O error on file " + dir.path() + name + ": " + platform.DescribeError(error) +
                 " (error " + std::to_string(error) + ")"});
  }

  TempDir dir;
  FaultyPlatform platform;
};

}  // namespace tornquil::testing
