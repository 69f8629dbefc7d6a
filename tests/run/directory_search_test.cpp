// A directory search that fails at any point of a run ends it with "Cannot
// open directory ...!": a failed search never passes for a directory without
// export files. And no path is cut: a long one is searched whole, or, where
// the system cannot take it, fails like any other search.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/fault_platform.h"
#include "support/test_platform.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::FaultPlatform;
using testing::TempDir;
using Names = std::vector<std::string>;

const std::string kMainExport =
    CrLf({"Time,Indoor(C),", "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"});
const std::string kExtraExport = CrLf({"Time,CH1,", "2024/6/1 0:00,5.0", "2024/6/1 0:05,5.1"});

// Bare names of the files in `directory`, sorted.
Names FilesIn(const std::string& directory) {
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirectorySearch, ASearchThatFailsEndsTheRunWithTwoWhereverItComes) {
  struct Case {
    const char* what;
    const char* failing_pattern;
    bool older_export;
    const char* directory;    // named in the message: "in" or "out"
    const char* last_report;  // the collection report before the message
    Names written;
    // The search that fails: the start checks list each input pattern
    // once before collection searches it again.
    int nth;
  };
  const Case cases[] = {
      {"the all-sensors files",
       "2?????Allsensors_?.CSV",
       false,
       "in",
       "default.csv",
       {"default.csv"},
       2},
      {"a soil channel of an older export",
       "2???SM1?.CSV",
       true,
       "in",
       "tempsensor1.csv",
       {"default.csv", "tempsensor1.csv"},
       2},
      // The output CSV is begun before its header is made, but never takes
      // its name, and its temporary file is removed.
      {"the header probe of the output directory",
       "allsensors.csv",
       false,
       "out",
       "allsensors.csv",
       {"allsensors.csv", "default.csv"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("in/202406A.CSV", kMainExport);
    if (c.older_export) {
      dir.Write("in/2024CH1A.CSV", CrLf({"Time,T,D,H,Hu", "2024/6/1 0:00,5.0,1.0,5.0,70"}));
      dir.Write("in/2024SM1A.CSV", CrLf({"Time,M", "2024/6/1 0:00,40"}));
    } else {
      dir.Write("in/202406Allsensors_A.CSV", kExtraExport);
    }
    const std::string in = dir.Subdirectory("in");
    const std::string out = dir.Subdirectory("out");
    FaultPlatform platform;
    platform.faults = {{.operation = Operation::kSearchDirectory,
                        .file = c.failing_pattern,
                        .nth = c.nth,
                        .error = EIO}};
    testing::RunResult result = testing::RunInProcess({in, out + "r.csv", "-wswin"}, platform);

    EXPECT_EQ(result.exit_code, 2);
    const std::string message =
        "Cannot open directory " + dir.Subdirectory(c.directory) + "!\a\r\n";
    EXPECT_TRUE(result.console.ends_with(message)) << result.console;
    std::string before = result.console.substr(0, result.console.size() - message.size());
    EXPECT_NE(before.find(" files to " + out + c.last_report + "\r\n"), std::string::npos)
        << result.console;
    EXPECT_EQ(result.notices, "");
    Names written = c.written;
    written.push_back("tornquil.lock");  // the run's lock on its output directory
    EXPECT_EQ(FilesIn(out), written);
    EXPECT_EQ(dir.Read("out/default.csv"), ReplaceAll(kMainExport, "(C),", "(C)"));
  }
}

// An input directory of more than 255 characters is searched whole: every
// export file is collected, exactly as from a short path.
TEST(DirectorySearch, LongInputDirectoriesAreSearchedWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "the system's directory search takes at most 260 characters (next test)";
#endif
  TempDir dir;
  dir.Write("short/202406A.CSV", kMainExport);
  dir.Write("short/202406Allsensors_A.CSV", kExtraExport);
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  const testing::RunResult reference =
      testing::RunInProcess({dir.Subdirectory("short"), out + "r.csv", "-wswin"}, platform);
  ASSERT_EQ(reference.exit_code, 0);
  const std::map<std::string, std::string> expected = {
      {"default.csv", dir.Read("out/default.csv")},
      {"allsensors.csv", dir.Read("out/allsensors.csv")},
      {"r.csv", dir.Read("out/r.csv")},
      {"EXP06_24.csv", dir.Read("out/EXP06_24.csv")}};

  // 234 characters: the all-sensors pattern alone passes 255; 300: the
  // directory itself does.
  for (std::size_t length : {234, 250, 300}) {
    SCOPED_TRACE(length);
    std::filesystem::remove_all(dir.path() + "out");
    const std::string in =
        testing::MakeLongDirectory(dir.Subdirectory("long" + std::to_string(length)), length);
    ASSERT_EQ(in.size(), length);
    std::filesystem::copy(dir.path() + "short", in);
    testing::RunResult result = testing::RunInProcess({in, out + "r.csv", "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.console, ReplaceAll(reference.console, dir.Subdirectory("short"), in));
    EXPECT_EQ(FilesIn(out),
              (Names{"EXP06_24.csv", "allsensors.csv", "default.csv", "r.csv", "tornquil.lock"}));
    for (const auto& [name, bytes] : expected) EXPECT_EQ(dir.Read("out/" + name), bytes) << name;
  }
}

// Where the system cannot search a long path, the search fails and ends the
// run; it is never taken for a directory without all-sensors files.
TEST(DirectorySearch, APathTooLongForTheSystemFailsLikeAnyOtherSearch) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX searches paths of any length (previous test)";
#endif
  TempDir dir;
  // The main files' pattern still fits in 260 characters, the all-sensors
  // files' does not.
  const std::string in = testing::MakeLongDirectory(dir.Subdirectory("long"), 245);
  dir.Write(in.substr(dir.path().size()) + "202406A.CSV", kMainExport);
  dir.Write(in.substr(dir.path().size()) + "202406Allsensors_A.CSV", kExtraExport);
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "r.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"copy all files together",
            "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
            "Cannot open directory " + in + "!\a"})))
      << result.console;
  EXPECT_EQ(FilesIn(out), (Names{"default.csv", "tornquil.lock"}));
}

}  // namespace
}  // namespace tornquil
