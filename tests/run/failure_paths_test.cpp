// Every way a whole run can fail on a file: through the platform seam (a file
// operation that fails on demand) and on the real file system. Each case
// checks the exit code, the console line the run ends with, and that the
// files written so far hold whole lines only.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

constexpr int kDenied = EACCES;
constexpr int kBadRead = EBADMSG;
constexpr int kDiskFull = ENOSPC;

// Counts the file operations per bare file name and fails the n-th one of a
// kind that a test names. Reads give at most `read_chunk` bytes, so that a
// failing read can come in the middle of a file.
class FaultyPlatform : public testing::TestPlatform {
 public:
  enum class Operation { kOpen, kCreate, kRead, kWrite, kClose };

  void Fail(Operation operation, const std::string& name, int nth, int error) {
    faults_[{operation, name, nth}] = error;
  }

  // The error of this call of `operation` on `path`, 0 when it succeeds.
  int Count(Operation operation, const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    int nth = ++counts_[{operation, name}];
    auto fault = faults_.find({operation, name, nth});
    return fault == faults_.end() ? 0 : fault->second;
  }

  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    if (int error = Count(Operation::kOpen, path)) return error;
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    *file = std::make_unique<FaultyFile>(*this, path, std::move(*file));
    return 0;
  }
  int CreateForWriting(const std::string& path, std::unique_ptr<File>* file) override {
    if (int error = Count(Operation::kCreate, path)) return error;
    if (int error = TestPlatform::CreateForWriting(path, file)) return error;
    *file = std::make_unique<FaultyFile>(*this, path, std::move(*file));
    return 0;
  }

  std::size_t read_chunk = 0;  // 0: no limit

 private:
  class FaultyFile : public File {
   public:
    FaultyFile(FaultyPlatform& platform, std::string path, std::unique_ptr<File> inner)
        : platform_(platform), path_(std::move(path)), inner_(std::move(inner)) {}
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      *got = 0;
      if (int error = platform_.Count(Operation::kRead, path_)) return error;
      std::size_t chunk = platform_.read_chunk;
      return inner_->Read(buffer, chunk == 0 ? capacity : std::min(capacity, chunk), got);
    }
    int Write(std::string_view data) override {
      if (int error = platform_.Count(Operation::kWrite, path_)) return error;
      return inner_->Write(data);
    }
    int Close() override {
      int error = inner_->Close();
      if (int injected = platform_.Count(Operation::kClose, path_)) return injected;
      return error;
    }

   private:
    FaultyPlatform& platform_;
    std::string path_;
    std::unique_ptr<File> inner_;
  };

  std::map<std::tuple<Operation, std::string, int>, int> faults_;
  std::map<std::pair<Operation, std::string>, int> counts_;
};

using Operation = FaultyPlatform::Operation;

// "Time" and the numbered names or values that follow it.
std::string Fields(const std::string& first, const std::string& prefix, int last) {
  std::string line = first;
  for (int n = 2; n <= last; ++n) line += "," + prefix + std::to_string(n);
  return line;
}

const char* const kTimes[] = {"2024/6/1 0:00", "2024/6/1 0:05", "2024/6/1 0:10", "2024/6/1 0:15"};

// A month of main records: 20 fields.
std::string MainExport() {
  std::string bytes = Fields("Time", "M", 20) + "\r\n";
  for (const char* time : kTimes) bytes += Fields(time, "", 20) + "\r\n";
  return bytes;
}

enum class Export {
  kNew,  // main and all-sensors files: 90 combined fields
  kOld,  // main, one temperature and one soil channel file: Sensor.csv is rebuilt, 91 fields
};

void WriteExport(const TempDir& dir, Export kind) {
  dir.Write("in/202406A.CSV", MainExport());
  if (kind == Export::kNew) {
    std::string extra = Fields("Time", "X", 71) + "\r\n";
    for (const char* time : kTimes) extra += Fields(time, "", 71) + "\r\n";
    dir.Write("in/202406Allsensors_A.CSV", extra);
    return;
  }
  std::string channel = "Time,T,D,H,Hu\r\n";
  std::string soil = "Time,Moisture\r\n";
  for (const char* time : kTimes) {
    channel += std::string(time) + ",20.1,10.2,20.1,55\r\n";
    soil += std::string(time) + ",40\r\n";
  }
  dir.Write("in/2024CH1A.CSV", channel);
  dir.Write("in/2024SM1A.CSV", soil);
}

// The first `count` lines of `bytes`, each with its CR LF.
std::string FirstLines(const std::string& bytes, int count) {
  std::size_t end = 0;
  for (int n = 0; n < count; ++n) end = bytes.find("\r\n", end) + 2;
  return bytes.substr(0, end);
}

enum class Message { kCannotOpen, kCannotWrite, kIoError };

struct Case {
  const char* what;
  Export kind;
  Operation operation;
  const char* file;
  int nth;
  int error;
  std::size_t read_chunk;
  int exit_code;
  Message message;
  const char* message_path;  // below the test directory
  // A file the run was writing when it stopped: it must hold exactly the
  // first `lines` lines of what a run without the fault writes.
  const char* cut_file;
  int lines;
};

std::string ExpectedLastLine(const Case& c, const std::string& path, Platform& platform) {
  switch (c.message) {
    case Message::kCannotOpen:
      return "Cannot open file " + path + "!\a";
    case Message::kCannotWrite:
      return "Cannot write file " + path + "!\a";
    case Message::kIoError:
      break;
  }
  return "I/O error on file " + path + ": " + platform.DescribeError(c.error) + " (error " +
         std::to_string(c.error) + ")";
}

TEST(FailurePaths, EveryFailingFileOperationEndsTheRunWithItsMessageAndCode) {
  const Case cases[] = {
      // Collection.
      {"an export file cannot be opened", Export::kNew, Operation::kOpen, "202406A.CSV", 1, kDenied,
       0, 2, Message::kCannotOpen, "in/202406A.CSV", nullptr, 0},
      {"an all-sensors export cannot be opened", Export::kNew, Operation::kOpen,
       "202406Allsensors_A.CSV", 1, kDenied, 0, 2, Message::kCannotOpen,
       "in/202406Allsensors_A.CSV", nullptr, 0},
      {"default.csv cannot be created", Export::kNew, Operation::kCreate, "default.csv", 1, kDenied,
       0, 5, Message::kCannotWrite, "out/default.csv", nullptr, 0},
      {"allsensors.csv cannot be created", Export::kNew, Operation::kCreate, "allsensors.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/allsensors.csv", nullptr, 0},
      {"a channel target cannot be created", Export::kOld, Operation::kCreate, "tempsensor1.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/tempsensor1.csv", nullptr, 0},
      {"an export file read fails mid-file", Export::kNew, Operation::kRead, "202406A.CSV", 5,
       kBadRead, 64, kBadRead, Message::kIoError, "in/202406A.CSV", "out/default.csv", 3},
      {"a collection target write fails mid-file", Export::kNew, Operation::kWrite, "default.csv",
       3, kDiskFull, 0, kDiskFull, Message::kIoError, "out/default.csv", "out/default.csv", 2},
      // Channel merges of older exports.
      {"Sensor.csv cannot be created", Export::kOld, Operation::kCreate, "Sensor.csv", 1, kDenied,
       0, kDenied, Message::kIoError, "out/Sensor.csv", nullptr, 0},
      {"Sensor1.csv cannot be created", Export::kOld, Operation::kCreate, "Sensor1.csv", 1, kDenied,
       0, kDenied, Message::kIoError, "out/Sensor1.csv", nullptr, 0},
      {"allsensors.csv of the channel merge cannot be created", Export::kOld, Operation::kCreate,
       "allsensors.csv", 1, kDenied, 0, kDenied, Message::kIoError, "out/allsensors.csv", nullptr,
       0},
      {"Sensor.csv write fails mid-file", Export::kOld, Operation::kWrite, "Sensor.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/Sensor.csv", "out/Sensor.csv", 2},
      {"a channel file read fails mid-file", Export::kOld, Operation::kRead, "tempsensor1.csv", 2,
       kBadRead, 64, kBadRead, Message::kIoError, "out/tempsensor1.csv", "out/allsensors.csv", 2},
      {"allsensors.csv write fails mid-file", Export::kOld, Operation::kWrite, "allsensors.csv", 2,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/allsensors.csv", "out/allsensors.csv", 1},
      // Merge pass.
      {"default.csv cannot be opened for the merge", Export::kNew, Operation::kOpen, "default.csv",
       1, kDenied, 0, 2, Message::kCannotOpen, "out/default.csv", nullptr, 0},
      {"default.csv cannot be opened after the soil merge read it", Export::kOld, Operation::kOpen,
       "default.csv", 2, kDenied, 0, 2, Message::kCannotOpen, "out/default.csv", nullptr, 0},
      {"the output CSV cannot be created", Export::kNew, Operation::kCreate, "result.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/result.csv", nullptr, 0},
      {"the WSWin file cannot be created", Export::kNew, Operation::kCreate, "EXP06_24.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/EXP06_24.csv", "out/result.csv", 0},
      {"default.csv read fails mid-file", Export::kNew, Operation::kRead, "default.csv", 4,
       kBadRead, 64, kBadRead, Message::kIoError, "out/default.csv", "out/result.csv", 2},
      {"allsensors.csv read fails mid-file", Export::kNew, Operation::kRead, "allsensors.csv", 14,
       kBadRead, 64, kBadRead, Message::kIoError, "out/allsensors.csv", "out/result.csv", 2},
      {"the output CSV write fails mid-file", Export::kNew, Operation::kWrite, "result.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/result.csv", "out/result.csv", 2},
      {"the WSWin file write fails mid-file", Export::kNew, Operation::kWrite, "EXP06_24.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/EXP06_24.csv", "out/EXP06_24.csv", 2},
      {"the output CSV close fails", Export::kNew, Operation::kClose, "result.csv", 1, kDiskFull, 0,
       kDiskFull, Message::kIoError, "out/result.csv", "out/result.csv", 5},
  };

  // What runs without a fault write, to cut the expected files from.
  std::map<Export, TempDir> complete;
  for (Export kind : {Export::kNew, Export::kOld}) {
    const TempDir& dir = complete[kind];
    WriteExport(dir, kind);
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);
    ASSERT_EQ(result.exit_code, 0) << result.console;
    ASSERT_EQ(result.console.find("unknown format"), std::string::npos) << result.console;
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteExport(dir, c.kind);
    FaultyPlatform platform;
    platform.Fail(c.operation, c.file, c.nth, c.error);
    platform.read_chunk = c.read_chunk;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);

    EXPECT_EQ(result.exit_code, c.exit_code);
    std::string last_line =
        ExpectedLastLine(c, dir.path() + testing::Native(c.message_path), platform) + "\r\n";
    EXPECT_TRUE(result.console.ends_with("\r\n" + last_line)) << result.console;
    if (c.cut_file != nullptr) {
      EXPECT_EQ(dir.Read(c.cut_file), FirstLines(complete[c.kind].Read(c.cut_file), c.lines));
    }
  }
}

// A run can stop on the real file system too: where the output directory is
// a file, and where a file to be written lies on a full device.
TEST(FailurePaths, OutputDirectoryThatIsAFileEndsTheRunWithFive) {
  TempDir dir;
  WriteExport(dir, Export::kNew);
  dir.Write("taken", "a file, not a directory");
  for (const char* output : {"taken/result.csv", "taken/"}) {
    SCOPED_TRACE(output);
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess(
        {dir.path() + testing::Native("in/"), dir.path() + testing::Native(output), "-wswin"},
        platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_TRUE(result.console.ends_with("\r\nCannot write file " + dir.path() +
                                         testing::Native("taken/default.csv") + "!\a\r\n"))
        << result.console;
    EXPECT_EQ(dir.Read("taken"), "a file, not a directory");
  }
}

TEST(FailurePaths, WritingToAFullDeviceEndsTheRunWithItsErrorNumber) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // Each file in turn is a link to the full device: the collection target,
  // the output CSV and the WSWin file.
  for (const char* name : {"default.csv", "result.csv", "EXP06_24.csv"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteExport(dir, Export::kNew);
    std::filesystem::create_directories(dir.path() + "out");
    std::filesystem::create_symlink("/dev/full", dir.path() + testing::Native("out/") + name);
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);
    EXPECT_EQ(result.exit_code, kDiskFull);
    EXPECT_TRUE(result.console.ends_with(
        "\r\nI/O error on file " + dir.path() + testing::Native("out/") + name + ": " +
        platform.DescribeError(kDiskFull) + " (error " + std::to_string(kDiskFull) + ")\r\n"))
        << result.console;
  }
}

}  // namespace
}  // namespace tornquil
