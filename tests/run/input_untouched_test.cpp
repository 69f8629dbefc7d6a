// A run reads the user's exports and never writes to them: every entry of the
// input directory keeps its bytes and its modification time, nothing is
// renamed or removed, also when the output goes into the input directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/test_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct Entry {
  bool is_directory = false;
  std::string bytes;
  fs::file_time_type modified;

  bool operator==(const Entry&) const = default;
};

// Every entry below `directory`, by its path relative to it.
std::map<std::string, Entry> Snapshot(const TempDir& dir, const std::string& directory) {
  std::map<std::string, Entry> entries;
  const fs::path root = dir.path() + directory;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    Entry entry;
    entry.is_directory = item.is_directory();
    entry.modified = item.last_write_time();
    std::string relative = item.path().lexically_relative(root).generic_string();
    if (!entry.is_directory) entry.bytes = dir.Read(directory + relative);
    entries[relative] = entry;
  }
  return entries;
}

// An export directory of both kinds at once is not what a station writes, so
// each kind gets its own directory: new exports, and older exports with CH and
// SM files (whose all-sensors file is rebuilt), each with a file and a folder
// of the user's beside them.
void WriteExport(const TempDir& dir, const std::string& in, bool older) {
  const std::string header = "Time,Temp(\xE2\x84\x83),Wind(km/h)\r\n";
  dir.Write(in + "202406A.CSV", header + "2024/6/1 0:00,20.1,3\r\n2024/6/1 0:05,20.2,--\r\n");
  dir.Write(in + "202407a.csv", header + "2024/7/1 0:00,21.1,4\r\n");
  if (older) {
    dir.Write(in + "2024CH1A.CSV", "Time,T,D,H,Hu\r\n2024/6/1 0:00,1,2,3,4\r\n");
    dir.Write(in + "2024SM1A.CSV", "Time,M\r\n2024/6/1 0:05,40\r\n");
    dir.Write(in + "202406Sensor1-A.CSV", "Time,A,B,C,D,E,F,G,H;\r\n2024/6/1 0:00,,,,,,,,\r\n");
  } else {
    dir.Write(in + "202406Allsensors_A.CSV",
              "Time,CH1 Temperature(\xE2\x84\x83)\r\n2024/6/1 0:00,5.5\r\n2024/6/1 0:05,5.6\r\n");
  }
  dir.Write(in + "notes.txt", "the user's own file\n");
  dir.Write(in + "archive/202301A.CSV", header + "2023/1/1 0:00,1,1\r\n");
  // A past modification time, so that any rewrite shows even within a second.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& item : fs::recursive_directory_iterator(dir.path() + in)) {
    // Windows (and Wine) may refuse a directory its time; its files are what count.
    if (!item.is_directory()) fs::last_write_time(item.path(), past);
  }
}

const std::set<std::string> kNewExportOutputs = {"default.csv", "allsensors.csv", "result.csv",
                                                 "EXP06_24.csv", "tornquil.lock"};
const std::set<std::string> kOlderExportOutputs = {
    "default.csv", "allsensors.csv",  "result.csv",      "EXP06_24.csv", "Sensor.csv",
    "Sensor1.csv", "tempsensor1.csv", "soilsensor1.csv", "tornquil.lock"};

TEST(InputDirectory, IsNeverChangedRenamedOrRemoved) {
  for (bool older : {false, true}) {
    for (bool same_directory : {false, true}) {
      SCOPED_TRACE(std::string(older ? "older" : "new") + " exports, " +
                   (same_directory ? "output into the input directory" : "separate output"));
      TempDir dir;
      WriteExport(dir, "in/", older);
      const std::map<std::string, Entry> before = Snapshot(dir, "in/");
      const std::string out = same_directory ? "in/" : "out/";

      // Twice: the second run finds the first run's files beside the exports.
      for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        testing::TestPlatform platform;
        testing::RunResult result = testing::RunInProcess(
            {dir.path() + testing::Native("in/"), dir.path() + testing::Native(out) + "result.csv",
             "-wswin", "-csv", "-empty"},
            platform);
        ASSERT_EQ(result.exit_code, 0) << result.console;

        std::map<std::string, Entry> after = Snapshot(dir, "in/");
        std::set<std::string> added;
        for (const auto& [name, entry] : after) {
          auto found = before.find(name);
          if (found == before.end()) {
            added.insert(name);
          } else {
            EXPECT_EQ(entry, found->second) << name;
          }
        }
        for (const auto& [name, entry] : before) EXPECT_TRUE(after.contains(name)) << name;
        const std::set<std::string>& outputs = older ? kOlderExportOutputs : kNewExportOutputs;
        EXPECT_EQ(added, same_directory ? outputs : std::set<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace tornquil
