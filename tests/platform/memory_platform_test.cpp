// The file system in memory against the real one: short whole runs, each
// laid out once in a temporary directory and once in memory under the same
// paths, must print the same bytes, fail the same path and leave the same
// entries with the same bytes. The whole-run fuzz target trusts the double
// because of this test. POSIX only: the double answers as the POSIX
// platform does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/fault_platform.h"
#include "support/memory_platform.h"

namespace tornquil::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CRLF line ends and every other byte as stored. A file that cannot be opened
// reads as an empty string, not as an error.
std::string ReadSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One entry below the case's directory: a file, a directory ("/" as its
// bytes) or a link ("-> " and where it leads).
struct Planted {
  std::string path;
  // The two markers share this field with real contents, so a file holding exactly "/" or starting
  // with "-> " cannot be planted.
  std::string bytes;
};

struct DifferentialCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::vector<Planted> entries;
  // Relative to the case's directory.
  std::vector<std::string> args;
  // Handed to the platform only when its error is not 0; a case that leaves it out runs without a
  // fault.
  Fault fault{};
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const DifferentialCase& run, std::ostream* out) {
  *out << run.name;
}

// The directory is listed in no particular order and without descending. The list is stored in the
// case, so both runs of a case plant the same files in the same order.
std::vector<Planted> GoldenSample(const std::string& folder = "in/") {
  std::vector<Planted> files;
  const fs::path sample = fs::path(TORNQUIL_SOURCE_DIR) / "examples" / "export";
  for (const auto& entry : fs::directory_iterator(sample)) {
    files.push_back({folder + entry.path().filename().string(), ReadSource(entry.path())});
  }
  return files;
}

std::vector<Planted> With(std::vector<Planted> files, std::vector<Planted> more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// The files do not cover the same times: 10:00 is missing from the second and 10:05 from the
// third. The escaped bytes E2 84 83 are the UTF-8 form of the degree Celsius sign.
const std::vector<Planted> kOlderExport = {
    {"in/201804A.CSV",
     "Time,Indoor Temperature(\xE2\x84\x83),\r\n2018/4/14 10:00,21.0\r\n"
     "2018/4/14 10:05,21.1\r\n2018/4/14 10:10,21.2\r\n"},
    {"in/2018CH1A.CSV",
     "Time,Temperature(\xE2\x84\x83),Dewpoint(\xE2\x84\x83),HeatIndex(\xE2\x84\x83),"
     "Humidity(%)\r\n2018/4/14 10:05,5.0,1.0,5.0,70\r\n2018/4/14 10:10,5.1,1.1,5.1,71\r\n"},
    {"in/2018SM1A.CSV", "Time,Soil Moisture(%)\r\n2018/4/14 10:00,40\r\n2018/4/14 10:10,41\r\n"},
};

// The error only has to be nonzero, because both runs install a fault by that test.
// Failing(Operation::kWrite, "default.csv", 3) gives the fault {kWrite, "default.csv", 3, 71}.
Fault Failing(Operation operation, const char* file, int nth = 1) {
  return Fault{.operation = operation, .file = file, .nth = nth, .error = 71};
}

// Link targets are relative to the folder that holds the link: "-> ../in/202405A.CSV" planted at
// out/allsensors.csv leads to in/202405A.CSV. An entry planted as plain "out" puts a file where
// the arguments expect a folder.
std::vector<DifferentialCase> Cases() {
  return {
      {"GoldenSample", GoldenSample(), {"in/", "out/", "-wswin"}},
      {"GoldenSampleAllSwitches",
       GoldenSample(),
       {"in/", "out/all.csv", "-wswin", "-csv", "-empty", "-debug", "-ansi"}},
      {"GoldenSampleMonthly", GoldenSample(), {"in/", "out/", "-wswin", "-monthly"}},
      {"IntoTheInputFolder", GoldenSample(), {"in/", "in/", "-wswin"}},
      {"OlderExport", kOlderExport, {"in/", "out/all.csv", "-debug"}},
      {"NoInputFolder", {}, {"missing/", "out/"}},
      {"NoExportFiles", {{"in/notes.txt", "x"}}, {"in/", "out/"}},
      {"OutputFolderIsAFile", With(GoldenSample(), {{"out", "x"}}), {"in/", "out/"}},
      {"LeftoversOfAnEarlierRun",
       With(GoldenSample(), {{"out/default.csv", "old\r\n"}, {"out/.tornquil-4242-1.tmp", "x"}}),
       {"in/", "out/", "-wswin"}},
      {"LinksAndDirectoriesInTheWay",
       With(GoldenSample(), {{"in/202407A.CSV", "-> 202406A.CSV"},
                             {"in/202408A.CSV", "-> nowhere.CSV"},
                             {"in/202409A.CSV", "/"},
                             {"out/allsensors.csv", "-> ../in/202405A.CSV"},
                             {"out/Sensor.csv", "/"}}),
       {"in/", "out/", "-wswin"}},
      {"AFolderUnderTheNameOfAnIntermediateFile",
       With(kOlderExport, {{"in/Sensor.csv", "/"}}),
       {"in/", "in/", "-wswin", "-monthly"}},
      {"OutputNamesALink",
       With(GoldenSample(), {{"out/kept.csv", "mine\r\n"}, {"out/all.csv", "-> kept.csv"}}),
       {"in/", "out/all.csv"}},
      {"LockFileIsADirectory",
       With(GoldenSample(), {{"out/.tornquil.lock", "/"}}),
       {"in/", "out/"}},
      {"SearchFails", GoldenSample(), {"in/", "out/"}, Failing(Operation::kSearchDirectory, "")},
      {"OpenFails", GoldenSample(), {"in/", "out/"}, Failing(Operation::kOpen, "202406A.CSV")},
      {"ReadFails", GoldenSample(), {"in/", "out/"}, Failing(Operation::kRead, "202405A.CSV", 2)},
      {"CreateFails",
       GoldenSample(),
       {"in/", "out/", "-wswin"},
       Failing(Operation::kCreate, "allsensors.csv")},
      {"WriteFails",
       GoldenSample(),
       {"in/", "out/", "-wswin"},
       Failing(Operation::kWrite, "default.csv", 3)},
      {"CloseFails", GoldenSample(), {"in/", "out/", "-wswin"}, Failing(Operation::kClose, "", 2)},
      {"CommitFails",
       GoldenSample(),
       {"in/", "out/", "-wswin"},
       Failing(Operation::kCommit, "default.csv")},
      {"AnyOperationFails",
       GoldenSample(),
       {"in/", "out/", "-wswin"},
       Failing(Operation::kNone, "", 40)},
  };
}

struct Ended {
  RunResult result;
  std::string failed_path;
  // Keyed by path below the root, as in "out/default.csv".
  std::map<std::string, std::string> entries;
};

// Root and argument are joined as they are, so root must end in a delimiter: "/tmp/t/" and "in/"
// give "/tmp/t/in/", while "-wswin" passes unchanged. An input or output path starting with "-"
// would be taken for a switch.
std::vector<std::string> Arguments(const DifferentialCase& run, const std::string& root) {
  std::vector<std::string> args;
  for (const std::string& arg : run.args) args.push_back(arg.starts_with("-") ? arg : root + arg);
  return args;
}

Ended RunOnDisk(const DifferentialCase& run, const TempDir& dir) {
  for (const Planted& entry : run.entries) {
    const fs::path path = fs::path(dir.path()) / entry.path;
    // Makes only the parents, and accepts those that an earlier entry already made.
    fs::create_directories(path.parent_path());
    if (entry.bytes == "/") {
      fs::create_directory(path);
    } else if (entry.bytes.starts_with("-> ")) {
      // Drops the three characters of "-> " and stores the rest as written, so a target that does
      // not exist still makes a link.
      fs::create_symlink(entry.bytes.substr(3), path);
    } else {
      dir.Write(entry.path, entry.bytes);
    }
  }
  FaultPlatform platform;
  if (run.fault.error != 0) platform.faults.push_back(run.fault);
  Ended ended;
  ended.result = RunInProcess(Arguments(run, dir.path()), platform);
  ended.failed_path = platform.failed_path;
  ended.entries = dir.Snapshot();
  return ended;
}

// The same entries under the same paths in memory, and the same kind of
// snapshot: by path below the root, one level of subdirectories deep.
Ended RunInMemory(const DifferentialCase& run, const std::string& root) {
  // The reference stays valid after the pointer is moved into the fault platform, since the object
  // itself does not move. It is needed to read the entries after the run, while that platform is
  // still alive.
  auto owned = std::make_unique<MemoryPlatform>();
  MemoryPlatform& memory = *owned;
  // On disk the temporary directory already exists; here it must be made even for a case that
  // plants nothing.
  memory.MakeDirectories(root);
  for (const Planted& entry : run.entries) {
    const std::string path = root + entry.path;
    if (entry.bytes == "/") {
      memory.PlantDirectory(path);
    } else if (entry.bytes.starts_with("-> ")) {
      memory.PlantLink(path, entry.bytes.substr(3));
    } else {
      memory.PlantFile(path, entry.bytes);
    }
  }
  FaultPlatform platform(std::move(owned));
  if (run.fault.error != 0) platform.faults.push_back(run.fault);
  Ended ended;
  ended.result = RunInProcess(Arguments(run, root), platform);
  ended.failed_path = platform.failed_path;
  for (const auto& [name, shown] : memory.Snapshot(root)) {
    ended.entries[name] = shown;
    // Directories are told by this exact text, so a file with these bytes would be searched as one
    // too.
    if (shown != "<directory>") continue;
    for (const auto& [inner, inner_shown] : memory.Snapshot(root + name)) {
      // The entry "default.csv" in "out" is filed as "out/default.csv". A directory found at this
      // level is recorded but not entered.
      ended.entries[name + "/" + inner] = inner_shown;
    }
  }
  return ended;
}

class MemoryPlatformDifferential : public ::testing::TestWithParam<DifferentialCase> {};

TEST_P(MemoryPlatformDifferential, EndsTheRunAsTheRealFileSystemDoes) {
  TempDir dir;
  // Both runs get the same root, because paths may show up in the compared output. The memory run
  // takes only the path's text, so what the disk run left behind does not reach it.
  const Ended disk = RunOnDisk(GetParam(), dir);
  const Ended memory = RunInMemory(GetParam(), dir.path());
  EXPECT_EQ(memory.result.exit_code, disk.result.exit_code);
  EXPECT_EQ(memory.result.console, disk.result.console);
  EXPECT_EQ(memory.result.notices, disk.result.notices);
  EXPECT_EQ(memory.failed_path, disk.failed_path);
  EXPECT_EQ(memory.entries, disk.entries);
  // Each case with a fault reaches the operation it names.
  if (GetParam().fault.error != 0) {
    // Checking the disk run is enough, as the paths were compared above. Without this, a fault
    // that neither run reached would pass as agreement.
    EXPECT_NE(disk.failed_path, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, MemoryPlatformDifferential, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tornquil::testing
