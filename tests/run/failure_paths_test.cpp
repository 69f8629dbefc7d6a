// Every way a whole run can fail on a file: through the platform seam (a file
// operation that fails on demand) and on the real file system. Each case
// checks the exit code, the console line the run ends with, and that every
// file under its final name is whole: a file cut short by the failure is
// never committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "support/fault_platform.h"
#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// None of these three numbers equals 2 or 5, the fixed exit codes in the table below, so a run
// that ends with the error number itself cannot be mistaken for one that ends with a fixed code.
// EIO would not do for the failed read: it is 5 on the usual systems.
constexpr int kDenied = EACCES;
constexpr int kBadRead = EBADMSG;
constexpr int kDiskFull = ENOSPC;
#ifdef _WIN32
// The number the notice about an unusable output directory shows in "(error N)". On Windows it is
// a system error code and not an errno value, so the two branches differ in kind as well as in
// value.
constexpr int kNotADirectory = 267;  // ERROR_DIRECTORY
#else
constexpr int kNotADirectory = ENOTDIR;
#endif

// "Time" and the numbered names or values that follow it.
std::string Fields(const std::string& first, const std::string& prefix, int last) {
  std::string line = first;
  // Counting starts at 2 because `first` is field 1, which makes `last` the number of fields in
  // the line: ("Time", "M", 4) gives "Time,M2,M3,M4". With an empty prefix the values are the bare
  // numbers, and a `last` below 2 leaves `first` alone.
  for (int n = 2; n <= last; ++n) line += "," + prefix + std::to_string(n);
  return line;
}

// Shared by all the export files written here, so main, all-sensors and channel records meet at
// the same times. The first one also fixes the name of the WSWin file, EXP06_24.csv for June 2024,
// which the cases below spell out.
const char* const kTimes[] = {"2024/6/1 0:00", "2024/6/1 0:05", "2024/6/1 0:10", "2024/6/1 0:15"};

// A month of main records: 20 fields.
std::string MainExport() {
  // The sizes matter to the read faults: this header takes 74 bytes and each of the four records
  // 64, 330 bytes in all.
  std::string bytes = Fields("Time", "M", 20) + "\r\n";
  for (const char* time : kTimes) bytes += Fields(time, "", 20) + "\r\n";
  return bytes;
}

// The field counts are chosen together with the numbers in the writers below: 20 main fields and
// 71 all-sensors fields share one time column, so 20 + 71 - 1 = 90. Changing either count changes
// the width of the combined record, and with it whether a WSWin layout is found.
enum class Export {
  kNew,  // main and all-sensors files: 90 combined fields
  kOld,  // main, one temperature and one soil channel file: Sensor.csv is rebuilt, 91 fields
};

// Writes the same bytes for the same kind whatever the directory. The comparison of a stopped run
// with a complete one relies on that, as both start from separate copies of this input.
void WriteExport(const TempDir& dir, Export kind) {
  dir.Write("in/202406A.CSV", MainExport());
  if (kind == Export::kNew) {
    std::string extra = Fields("Time", "X", 71) + "\r\n";
    for (const char* time : kTimes) extra += Fields(time, "", 71) + "\r\n";
    dir.Write("in/202406Allsensors_A.CSV", extra);
    return;
  }
  // No all-sensors file is written for this kind, so the run has to build allsensors.csv from the
  // channel files. That is what takes it through tempsensor1.csv, Sensor.csv and Sensor1.csv,
  // where several faults are placed.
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
  testing::Fault fault;
  std::size_t read_chunk = 0;  // the most bytes a read gives; 0: no limit
  // Written files take blocks as on disk: these small files reach the disk
  // only at their commit.
  bool buffered = false;
  int exit_code;
  Message message;
  // Names the same file as the fault, but with its folder and with "/" as separator; the test
  // turns it into the system's form. For a failed commit it is the final name, not that of the
  // temporary file.
  const char* message_path;  // below the test directory
  // A file the run was writing when it stopped: its final name is never
  // taken. Every other file in the output directory is whole: exactly what a
  // run without the fault writes.
  const char* unwritten = nullptr;
};

// Gives the line without its "\r\n", which the caller adds. `path` must be the full path in the
// system's own form, as the run prints it.
std::string ExpectedLastLine(const Case& c, const std::string& path) {
  switch (c.message) {
    case Message::kCannotOpen:
      return "Cannot open file " + path + "!\a";
    case Message::kCannotWrite:
      return "Cannot write file " + path + "!\a";
    case Message::kIoError:
      // Leaves the switch for the return below it. With no default label, a compiler can warn when
      // a new Message has no case here.
      break;
  }
  return testing::IoErrorLine(path, c.fault.error);
}

TEST(FailurePaths, EveryFailingFileOperationEndsTheRunWithItsMessageAndCode) {
  const Case cases[] = {
      // Collection.
      {.what = "an export file cannot be opened",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kOpen, .file = "202406A.CSV", .error = kDenied},
       .exit_code = 2,
       .message = Message::kCannotOpen,
       .message_path = "in/202406A.CSV"},
      {.what = "an all-sensors export cannot be opened",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kOpen, .file = "202406Allsensors_A.CSV", .error = kDenied},
       .exit_code = 2,
       .message = Message::kCannotOpen,
       .message_path = "in/202406Allsensors_A.CSV"},
      {.what = "default.csv cannot be created",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCreate, .file = "default.csv", .error = kDenied},
       .exit_code = 5,
       .message = Message::kCannotWrite,
       .message_path = "out/default.csv"},
      {.what = "allsensors.csv cannot be created",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCreate, .file = "allsensors.csv", .error = kDenied},
       .exit_code = 5,
       .message = Message::kCannotWrite,
       .message_path = "out/allsensors.csv"},
      {.what = "a channel target cannot be created",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kCreate, .file = "tempsensor1.csv", .error = kDenied},
       .exit_code = 5,
       .message = Message::kCannotWrite,
       .message_path = "out/tempsensor1.csv"},
      {.what = "an export file read fails mid-file",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kRead, .file = "202406A.CSV", .nth = 5, .error = kBadRead},
       .read_chunk = 64,
       .exit_code = kBadRead,
       .message = Message::kIoError,
       .message_path = "in/202406A.CSV",
       .unwritten = "out/default.csv"},
      {.what = "a collection target write fails mid-file",
       .kind = Export::kNew,
       .fault =
           {.operation = Operation::kWrite, .file = "default.csv", .nth = 3, .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/default.csv",
       .unwritten = "out/default.csv"},
      // Channel merges of older exports.
      {.what = "Sensor.csv cannot be created",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kCreate, .file = "Sensor.csv", .error = kDenied},
       .exit_code = kDenied,
       .message = Message::kIoError,
       .message_path = "out/Sensor.csv"},
      {.what = "Sensor1.csv cannot be created",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kCreate, .file = "Sensor1.csv", .error = kDenied},
       .exit_code = kDenied,
       .message = Message::kIoError,
       .message_path = "out/Sensor1.csv"},
      {.what = "allsensors.csv of the channel merge cannot be created",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kCreate, .file = "allsensors.csv", .error = kDenied},
       .exit_code = kDenied,
       .message = Message::kIoError,
       .message_path = "out/allsensors.csv"},
      {.what = "Sensor.csv write fails mid-file",
       .kind = Export::kOld,
       .fault =
           {.operation = Operation::kWrite, .file = "Sensor.csv", .nth = 3, .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/Sensor.csv",
       .unwritten = "out/Sensor.csv"},
      {.what = "a channel file read fails mid-file",
       .kind = Export::kOld,
       .fault =
           {.operation = Operation::kRead, .file = "tempsensor1.csv", .nth = 2, .error = kBadRead},
       .read_chunk = 64,
       .exit_code = kBadRead,
       .message = Message::kIoError,
       .message_path = "out/tempsensor1.csv",
       .unwritten = "out/allsensors.csv"},
      {.what = "allsensors.csv write fails mid-file",
       .kind = Export::kOld,
       .fault =
           {.operation = Operation::kWrite, .file = "allsensors.csv", .nth = 2, .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/allsensors.csv",
       .unwritten = "out/allsensors.csv"},
      // Merge pass.
      {.what = "default.csv cannot be opened for the merge",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kOpen, .file = "default.csv", .error = kDenied},
       .exit_code = 2,
       .message = Message::kCannotOpen,
       .message_path = "out/default.csv"},
      {.what = "default.csv cannot be opened after the soil merge read it",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kOpen, .file = "default.csv", .nth = 2, .error = kDenied},
       .exit_code = 2,
       .message = Message::kCannotOpen,
       .message_path = "out/default.csv"},
      {.what = "the output CSV cannot be created",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCreate, .file = "result.csv", .error = kDenied},
       .exit_code = 5,
       .message = Message::kCannotWrite,
       .message_path = "out/result.csv"},
      {.what = "the WSWin file cannot be created",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCreate, .file = "EXP06_24.csv", .error = kDenied},
       .exit_code = 5,
       .message = Message::kCannotWrite,
       .message_path = "out/EXP06_24.csv",
       .unwritten = "out/result.csv"},
      {.what = "default.csv read fails mid-file",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kRead, .file = "default.csv", .nth = 4, .error = kBadRead},
       .read_chunk = 64,
       .exit_code = kBadRead,
       .message = Message::kIoError,
       .message_path = "out/default.csv",
       .unwritten = "out/result.csv"},
      {.what = "allsensors.csv read fails mid-file",
       .kind = Export::kNew,
       .fault =
           {.operation = Operation::kRead, .file = "allsensors.csv", .nth = 14, .error = kBadRead},
       .read_chunk = 64,
       .exit_code = kBadRead,
       .message = Message::kIoError,
       .message_path = "out/allsensors.csv",
       .unwritten = "out/result.csv"},
      {.what = "the output CSV write fails mid-file",
       .kind = Export::kNew,
       .fault =
           {.operation = Operation::kWrite, .file = "result.csv", .nth = 3, .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/result.csv",
       .unwritten = "out/result.csv"},
      {.what = "the WSWin file write fails mid-file",
       .kind = Export::kNew,
       .fault =
           {.operation = Operation::kWrite, .file = "EXP06_24.csv", .nth = 3, .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/EXP06_24.csv",
       .unwritten = "out/EXP06_24.csv"},
      {.what = "the output CSV close fails",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kClose, .file = "result.csv", .error = kDiskFull},
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/result.csv",
       .unwritten = "out/result.csv"},
      {.what = "the output CSV cannot be renamed over its final name",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCommit, .file = "result.csv", .error = kDenied},
       .exit_code = kDenied,
       .message = Message::kIoError,
       .message_path = "out/result.csv",
       .unwritten = "out/result.csv"},
      // Buffered: the last (here the only) block of a file is written at its
      // commit, and its failure is the write's on the file's final name.
      {.what = "default.csv's last block fails at its commit",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kWrite, .file = "default.csv", .error = kDiskFull},
       .buffered = true,
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/default.csv",
       .unwritten = "out/default.csv"},
      {.what = "Sensor.csv's last block fails at its commit",
       .kind = Export::kOld,
       .fault = {.operation = Operation::kWrite, .file = "Sensor.csv", .error = kDiskFull},
       .buffered = true,
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/Sensor.csv",
       .unwritten = "out/Sensor.csv"},
      {.what = "the WSWin file's last block fails at its commit",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kWrite, .file = "EXP06_24.csv", .error = kDiskFull},
       .buffered = true,
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/EXP06_24.csv",
       .unwritten = "out/result.csv"},
      {.what = "the output CSV's last block fails at its commit",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kWrite, .file = "result.csv", .error = kDiskFull},
       .buffered = true,
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/result.csv",
       .unwritten = "out/result.csv"},
      {.what = "the output CSV's close fails after its last block",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kClose, .file = "result.csv", .error = kDiskFull},
       .buffered = true,
       .exit_code = kDiskFull,
       .message = Message::kIoError,
       .message_path = "out/result.csv",
       .unwritten = "out/result.csv"},
      {.what = "default.csv cannot be renamed over its final name",
       .kind = Export::kNew,
       .fault = {.operation = Operation::kCommit, .file = "default.csv", .error = kDenied},
       .exit_code = kDenied,
       .message = Message::kIoError,
       .message_path = "out/default.csv",
       .unwritten = "out/default.csv"},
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
    testing::FaultPlatform platform;
    platform.faults = {c.fault};
    platform.read_chunk = c.read_chunk;
    platform.buffered = c.buffered;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);

    EXPECT_EQ(result.exit_code, c.exit_code);
    std::string last_line =
        ExpectedLastLine(c, dir.path() + testing::Native(c.message_path)) + "\r\n";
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

// A create that fails where every check before it passed (a disk without a
// free inode fails the create alone, and with the disk-full error) ends with
// "Cannot write file", and the notice says why.
TEST(FailurePaths, ACreateThatFailsGivesTheReasonAsANotice) {
#ifdef _WIN32
  constexpr int kNoRoom = 112;  // ERROR_DISK_FULL
#else
  constexpr int kNoRoom = ENOSPC;  // also what a file system without a free inode says
#endif
  for (const char* name : {"default.csv", "allsensors.csv", "result.csv", "EXP06_24.csv"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteExport(dir, Export::kNew);
    testing::FaultPlatform platform;
    platform.faults = {{.operation = Operation::kCreate, .file = name, .error = kNoRoom}};
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);
    const std::string path = dir.path() + testing::Native("out/") + name;
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_TRUE(result.console.ends_with("\r\nCannot write file " + path + "!\a\r\n"))
        << result.console;
    EXPECT_EQ(result.notices, "warning: cannot write " + path + ": " +
                                  platform.DescribeError(kNoRoom) + " (error " +
                                  std::to_string(kNoRoom) + ")\r\n");
    EXPECT_FALSE(dir.Exists(std::string("out/") + name));
  }
}

#ifndef _WIN32
// The same on a real file system without a free inode: a tmpfs of two
// inodes, its root and the lock file, mounted over the output folder in a
// mount namespace of the run's own.
TEST(FailurePaths, AFileSystemWithoutAFreeInodeGivesTheReason) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  TempDir dir;
  WriteExport(dir, Export::kNew);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  std::filesystem::create_directory(dir.path() + "out");
  testing::RunResult result = testing::RunExecutableAfter(
      "unshare -rm sh -c 'mount -t tmpfs -o nr_inodes=2 tmpfs " + out + " && exec \"$0\" \"$@\"'",
      {in, out});
  testing::TestPlatform platform;
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console,
            CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                  "gathering all files in " + in + " and merge them to " + out, "create CSV",
                  "copy all files together", "Cannot write file " + out + "default.csv!\a"}));
  EXPECT_EQ(result.notices, "warning: cannot write " + out +
                                "default.csv: " + platform.DescribeError(ENOSPC) + " (error " +
                                std::to_string(ENOSPC) + ")\r\n");
  EXPECT_EQ(dir.Names("out"), std::vector<std::string>{});  // the tmpfs went with the run
}
#endif

// Memory that runs out while the lines of a file are handled (a line the
// reader could hold, and its copy not) ends the run as a read of that file:
// the line names the file, not the input folder.
class MemoryRunningOutPlatform : public testing::TestPlatform {
 public:
  // Reads of `name` give at most a few bytes; once `bytes` of it have been
  // read, the next allocation, which the next read stands for, fails.
  MemoryRunningOutPlatform(std::string name, std::size_t bytes)
      : name_(std::move(name)), bytes_(bytes) {}

  int OpenForReading(const std::string& path, std::unique_ptr<File>* file) override {
    if (int error = TestPlatform::OpenForReading(path, file)) return error;
    if (path.ends_with(name_)) *file = std::make_unique<Running>(std::move(*file), bytes_);
    return 0;
  }
  // The intermediate files are read through the output folder.
  int OpenInFolder(const OutputFolder& folder, const std::string& path, std::unique_ptr<File>* file,
                   EntryFacts* entry) override {
    if (int error = TestPlatform::OpenInFolder(folder, path, file, entry)) return error;
    if (path.ends_with(name_)) *file = std::make_unique<Running>(std::move(*file), bytes_);
    return 0;
  }

 private:
  class Running : public File {
   public:
    Running(std::unique_ptr<File> inner, std::size_t bytes)
        : inner_(std::move(inner)), left_(bytes) {}
    int Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      if (left_ == 0) throw std::bad_alloc();
      int error = inner_->Read(buffer, std::min<std::size_t>({capacity, left_, 8}), got);
      left_ -= *got;
      return error;
    }
    int Write(std::string_view data) override { return inner_->Write(data); }
    int Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<File> inner_;
    std::size_t left_;
  };

  std::string name_;
  std::size_t bytes_;
};

TEST(FailurePaths, MemoryThatRunsOutNamesTheFileBeingRead) {
#ifdef _WIN32
  constexpr int kNoMemory = 8;  // ERROR_NOT_ENOUGH_MEMORY
#else
  constexpr int kNoMemory = ENOMEM;
#endif
  struct Case {
    const char* name;
    const char* path;  // below the test directory
  };
  // Past the header line, within the records.
  const Case cases[] = {{"202406A.CSV", "in/202406A.CSV"},
                        {"202406Allsensors_A.CSV", "in/202406Allsensors_A.CSV"},
                        {"default.csv", "out/default.csv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteExport(dir, Export::kNew);
    MemoryRunningOutPlatform platform(c.name, 200);
    testing::RunResult result =
        testing::RunInProcess({dir.path() + testing::Native("in/"),
                               dir.path() + testing::Native("out/result.csv"), "-wswin"},
                              platform);
    EXPECT_EQ(result.exit_code, kNoMemory);
    EXPECT_TRUE(result.console.ends_with(
        "\r\n" + testing::IoErrorLine(dir.path() + testing::Native(c.path), kNoMemory) + "\r\n"))
        << result.console;
    EXPECT_FALSE(dir.Exists("out/result.csv"));
    for (const std::string& name : dir.Names("out")) EXPECT_FALSE(name.ends_with(".tmp")) << name;
  }
}

// A run can stop on the real file system too: where the output directory is
// a file, and where a final name is something no file can be committed over.
TEST(FailurePaths, OutputDirectoryThatIsAFileEndsTheRunWithFive) {
  TempDir dir;
  WriteExport(dir, Export::kNew);
  // Stands where the output directory would have to be, so neither form of the argument below can
  // be made into a directory.
  dir.Write("taken", "a file, not a directory");
  // Once with an output file named and once with the folder alone. Both must be refused for the
  // folder: the message names "taken/" and not "taken/result.csv".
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
    // The console line has no reason, the notice carries it. Its text is taken from the platform,
    // so the test does not depend on the system's wording, and comparing the whole of it shows
    // that there is no second notice.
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
  // Sensor.csv is written by the rebuild of an older export alone.
  const std::pair<const char*, Export> names[] = {{"default.csv", Export::kNew},
                                                  {"allsensors.csv", Export::kNew},
                                                  {"Sensor.csv", Export::kOld},
                                                  {"result.csv", Export::kNew}};
  for (const auto& [name, kind] : names) {
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as a link to /dev/full"));
      TempDir dir;
      WriteExport(dir, kind);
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

// The rebuild of an older export writes the channel files it has, Sensor.csv,
// Sensor1.csv and allsensors.csv: a folder named like a channel it lacks
// stops nothing (the rebuild, which reads every channel's file left there,
// says it left that channel empty), one named like a channel it collects is
// refused.
TEST(FailurePaths, AnOlderExportLooksAtTheChannelFilesItWrites) {
#ifdef _WIN32
  const int refused_error = 267;  // ERROR_DIRECTORY
#else
  const int refused_error = EISDIR;
#endif
  for (const char* name : {"soilsensor3.csv", "soilsensor1.csv"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteExport(dir, Export::kOld);
    std::filesystem::create_directories(dir.path() + "out/" + name);
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), out + "result.csv"}, platform);
    if (std::string(name) == "soilsensor1.csv") {
      EXPECT_EQ(result.exit_code, 5);
      EXPECT_EQ(result.console, CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                                      "Cannot write file " + out + name + "!\a"}));
      EXPECT_EQ(result.notices, CrLf({"warning: cannot write " + out + name + ": " +
                                      platform.DescribeError(refused_error) + " (error " +
                                      std::to_string(refused_error) + ")"}));
      EXPECT_EQ(dir.Names("out"), std::vector<std::string>{name});
      continue;
    }
    EXPECT_EQ(result.exit_code, 0) << result.console << result.notices;
    EXPECT_TRUE(result.console.ends_with("Wrote 5 lines with 91 fields to " + out +
                                         "result.csv with 0 errors.\r\n"))
        << result.console;
    // The reason is the system's for opening a folder as a file.
    EXPECT_TRUE(result.notices.starts_with("warning: " + out + name + " cannot be opened ("))
        << result.notices;
    EXPECT_TRUE(result.notices.ends_with("): soil moisture channel 3 is left empty\r\n"))
        << result.notices;
    EXPECT_EQ(std::count(result.notices.begin(), result.notices.end(), '\n'), 1);
    EXPECT_EQ(dir.Names("out"),
              (std::vector<std::string>{"Sensor.csv", "Sensor1.csv", "allsensors.csv",
                                        "default.csv", "result.csv", "soilsensor1.csv",
                                        "soilsensor3.csv", "tempsensor1.csv", "tornquil.lock"}));
    EXPECT_TRUE(std::filesystem::is_directory(out + name));
  }
}

// All-sensors files without a line leave allsensors.csv to be rebuilt as
// for an older export; a folder under a name of that rebuild is refused as
// at the start (exit code 5), not opened as a file (its error as exit code).
TEST(FailurePaths, AllSensorsFilesWithoutALineLookAtTheNamesOfTheRebuild) {
#ifdef _WIN32
  const int refused_error = 267;  // ERROR_DIRECTORY
#else
  const int refused_error = EISDIR;
#endif
  TempDir dir;
  dir.Write("in/201804A.CSV", "Time,Indoor Temperature(\xE2\x84\x83),\r\n2018/4/14 10:00,21.0\r\n");
  dir.Write("in/201804Allsensors_A.CSV", "");
  std::filesystem::create_directories(dir.path() + "out/Sensor.csv");
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({dir.Subdirectory("in"), out}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"r/w 0/0 lines with 0 errors in 0 files to " + out + "allsensors.csv",
            "Cannot write file " + out + "Sensor.csv!\a"})))
      << result.console;
  EXPECT_EQ(result.notices, CrLf({"warning: cannot write " + out +
                                  "Sensor.csv: " + platform.DescribeError(refused_error) +
                                  " (error " + std::to_string(refused_error) + ")"}));
  EXPECT_TRUE(std::filesystem::is_directory(out + "Sensor.csv"));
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
  // Month and two-digit year of the first record, 2024/6/1. The name must change with kTimes, or
  // the FIFO would stand under a name the run never uses.
  const std::string path = dir.path() + "out/EXP06_24.csv";
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(
      {dir.path() + "in/", dir.path() + "out/result.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  // The refusal comes directly after the report on allsensors.csv, with no "merging all files"
  // between them.
  EXPECT_TRUE(result.console.ends_with(
      "files to " + dir.path() + "out/allsensors.csv\r\nCannot write file " + path + "!\a\r\n"))
      << result.console;
  // Unlike a name refused at the start, this one is found after the lock is taken and both
  // collected files are committed, so those remain. result.csv is missing because the merge that
  // writes it never began.
  EXPECT_EQ(dir.Names("out"), (std::vector<std::string>{"EXP06_24.csv", "allsensors.csv",
                                                        "default.csv", "tornquil.lock"}));
  EXPECT_TRUE(std::filesystem::is_fifo(path));
#endif
}

}  // namespace
}  // namespace tornquil
