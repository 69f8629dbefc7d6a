// Every way a whole run can fail on a file: through the platform seam (a file
// operation that fails on demand) and on the real file system. Each case
// checks the exit code, the console line the run ends with, and that every
// file under its final name is whole: a file cut short by the failure is
// never committed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

constexpr int kDenied = EACCES;
constexpr int kBadRead = EBADMSG;
constexpr int kDiskFull = ENOSPC;
#ifdef _WIN32
constexpr int kNotADirectory = 267;  // ERROR_DIRECTORY
#else
constexpr int kNotADirectory = ENOTDIR;
#endif

// Counts the file operations per bare file name and fails the n-th one of a
// kind that a test names. Reads give at most `read_chunk` bytes, so that a
// failing read can come in the middle of a file.
class FaultyPlatform : public testing::TestPlatform {
 public:
  enum class Operation { kOpen, kCreate, kRead, kWrite, kClose, kRename };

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
  int CreateTemporaryFile(const std::string& path, std::unique_ptr<File>* file,
                          std::string* temporary_path) override {
    if (int error = Count(Operation::kCreate, path)) return error;
    if (int error = TestPlatform::CreateTemporaryFile(path, file, temporary_path)) return error;
    *file = std::make_unique<FaultyFile>(*this, path, std::move(*file));
    return 0;
  }
  int RenameOver(const std::string& from, const std::string& to) override {
    if (int error = Count(Operation::kRename, to)) return error;
    return TestPlatform::RenameOver(from, to);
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
  // A file the run was writing when it stopped: its final name is never
  // taken. Every other file in the output directory is whole: exactly what a
  // run without the fault writes.
  const char* unwritten;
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
       0, 2, Message::kCannotOpen, "in/202406A.CSV", nullptr},
      {"an all-sensors export cannot be opened", Export::kNew, Operation::kOpen,
       "202406Allsensors_A.CSV", 1, kDenied, 0, 2, Message::kCannotOpen,
       "in/202406Allsensors_A.CSV", nullptr},
      {"default.csv cannot be created", Export::kNew, Operation::kCreate, "default.csv", 1, kDenied,
       0, 5, Message::kCannotWrite, "out/default.csv", nullptr},
      {"allsensors.csv cannot be created", Export::kNew, Operation::kCreate, "allsensors.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/allsensors.csv", nullptr},
      {"a channel target cannot be created", Export::kOld, Operation::kCreate, "tempsensor1.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/tempsensor1.csv", nullptr},
      {"an export file read fails mid-file", Export::kNew, Operation::kRead, "202406A.CSV", 5,
       kBadRead, 64, kBadRead, Message::kIoError, "in/202406A.CSV", "out/default.csv"},
      {"a collection target write fails mid-file", Export::kNew, Operation::kWrite, "default.csv",
       3, kDiskFull, 0, kDiskFull, Message::kIoError, "out/default.csv", "out/default.csv"},
      // Channel merges of older exports.
      {"Sensor.csv cannot be created", Export::kOld, Operation::kCreate, "Sensor.csv", 1, kDenied,
       0, kDenied, Message::kIoError, "out/Sensor.csv", nullptr},
      {"Sensor1.csv cannot be created", Export::kOld, Operation::kCreate, "Sensor1.csv", 1, kDenied,
       0, kDenied, Message::kIoError, "out/Sensor1.csv", nullptr},
      {"allsensors.csv of the channel merge cannot be created", Export::kOld, Operation::kCreate,
       "allsensors.csv", 1, kDenied, 0, kDenied, Message::kIoError, "out/allsensors.csv", nullptr},
      {"Sensor.csv write fails mid-file", Export::kOld, Operation::kWrite, "Sensor.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/Sensor.csv", "out/Sensor.csv"},
      {"a channel file read fails mid-file", Export::kOld, Operation::kRead, "tempsensor1.csv", 2,
       kBadRead, 64, kBadRead, Message::kIoError, "out/tempsensor1.csv", "out/allsensors.csv"},
      {"allsensors.csv write fails mid-file", Export::kOld, Operation::kWrite, "allsensors.csv", 2,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/allsensors.csv", "out/allsensors.csv"},
      // Merge pass.
      {"default.csv cannot be opened for the merge", Export::kNew, Operation::kOpen, "default.csv",
       1, kDenied, 0, 2, Message::kCannotOpen, "out/default.csv", nullptr},
      {"default.csv cannot be opened after the soil merge read it", Export::kOld, Operation::kOpen,
       "default.csv", 2, kDenied, 0, 2, Message::kCannotOpen, "out/default.csv", nullptr},
      {"the output CSV cannot be created", Export::kNew, Operation::kCreate, "result.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/result.csv", nullptr},
      {"the WSWin file cannot be created", Export::kNew, Operation::kCreate, "EXP06_24.csv", 1,
       kDenied, 0, 5, Message::kCannotWrite, "out/EXP06_24.csv", "out/result.csv"},
      {"default.csv read fails mid-file", Export::kNew, Operation::kRead, "default.csv", 4,
       kBadRead, 64, kBadRead, Message::kIoError, "out/default.csv", "out/result.csv"},
      {"allsensors.csv read fails mid-file", Export::kNew, Operation::kRead, "allsensors.csv", 14,
       kBadRead, 64, kBadRead, Message::kIoError, "out/allsensors.csv", "out/result.csv"},
      {"the output CSV write fails mid-file", Export::kNew, Operation::kWrite, "result.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/result.csv", "out/result.csv"},
      {"the WSWin file write fails mid-file", Export::kNew, Operation::kWrite, "EXP06_24.csv", 3,
       kDiskFull, 0, kDiskFull, Message::kIoError, "out/EXP06_24.csv", "out/EXP06_24.csv"},
      {"the output CSV close fails", Export::kNew, Operation::kClose, "result.csv", 1, kDiskFull, 0,
       kDiskFull, Message::kIoError, "out/result.csv", "out/result.csv"},
      {"the output CSV cannot be renamed over its final name", Export::kNew, Operation::kRename,
       "result.csv", 1, kDenied, 0, kDenied, Message::kIoError, "out/result.csv", "out/result.csv"},
      {"default.csv cannot be renamed over its final name", Export::kNew, Operation::kRename,
       "default.csv", 1, kDenied, 0, kDenied, Message::kIoError, "out/default.csv",
       "out/default.csv"},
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
    if (c.unwritten != nullptr) {
      EXPECT_FALSE(dir.Exists(c.unwritten));
    }
    // No temporary file is left, and what was committed is whole.
    for (const std::string& name : dir.Names("out")) {
      EXPECT_EQ(dir.Read("out/" + name), complete[c.kind].Read("out/" + name)) << name;
    }
  }
}

// A run can stop on the real file system too: where the output directory is
// a file, and where a final name is something no file can be committed over.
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
    const std::string taken = dir.path() + testing::Native("taken/");
    EXPECT_TRUE(result.console.ends_with("\r\nCannot write file " + taken + "!\a\r\n"))
        << result.console;
    EXPECT_EQ(result.notices, CrLf({"warning: cannot write " + taken + ": " +
                                    platform.DescribeError(kNotADirectory) + " (error " +
                                    std::to_string(kNotADirectory) + ")"}));
    EXPECT_EQ(dir.Read("taken"), "a file, not a directory");
  }
}

// A FIFO, or a link to a device, under any final name of the run: opened for
// writing, the first would wait for a reader for ever and the second would
// take the run's lines; replaced, either would be lost to its owner. The run
// refuses both before it writes anything.
TEST(FailurePaths, FinalNamesThatAreNoFilesAreRefusedBeforeAnythingIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and links to devices are made by the POSIX tests";
#else
  for (const char* name : {"default.csv", "allsensors.csv", "Sensor.csv", "result.csv"}) {
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as a link to /dev/full"));
      TempDir dir;
      WriteExport(dir, Export::kNew);
      std::filesystem::create_directories(dir.path() + "out");
      const std::string path = dir.path() + "out/" + name;
      if (fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
      } else {
        std::filesystem::create_symlink("/dev/full", path);
      }
      testing::TestPlatform platform;
      testing::RunResult result = testing::RunInProcess(
          {dir.path() + "in/", dir.path() + "out/result.csv", "-wswin"}, platform);
      EXPECT_EQ(result.exit_code, 5);
      EXPECT_TRUE(result.console.ends_with("\r\nCannot write file " + path + "!\a\r\n"))
          << result.console;
      EXPECT_EQ(result.console.find("gathering"), std::string::npos) << result.console;
      EXPECT_TRUE(result.notices.starts_with("warning: cannot write " + path + ": "))
          << result.notices;
      EXPECT_EQ(dir.Names("out"), std::vector<std::string>{name});
      EXPECT_EQ(std::filesystem::is_fifo(path), fifo);
    }
  }
#endif
}

// The WSWin file is named after the first record, so its name is looked at
// once collection has found that record, before the merge pass begins.
TEST(FailurePaths, AWswinNameThatIsNoFileIsRefusedBeforeTheMergeWritesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are made by the POSIX tests";
#else
  TempDir dir;
  WriteExport(dir, Export::kNew);
  std::filesystem::create_directories(dir.path() + "out");
  const std::string path = dir.path() + "out/EXP06_24.csv";
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(
      {dir.path() + "in/", dir.path() + "out/result.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(result.console.ends_with(
      "files to " + dir.path() + "out/allsensors.csv\r\nCannot write file " + path + "!\a\r\n"))
      << result.console;
  EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"EXP06_24.csv", "allsensors.csv",
                                                        "default.csv", "tornquil.lock"}));
  EXPECT_TRUE(std::filesystem::is_fifo(path));
#endif
}

}  // namespace
}  // namespace tornquil
