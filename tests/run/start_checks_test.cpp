// What a run makes sure of before it writes anything: the input directory,
// an output CSV that overwrites none of the files the run reads or writes
// (also the WSWin file, once its name is known), arguments the code page
// could not hold, and the lock on the output directory. A refused run leaves
// every file and directory as it found them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Native;
using testing::TempDir;

const std::string kBanner = CrLf({"", "Talvoren Tornquil v0.7Beta1", ""});

// A month of main and all-sensors records.
void WriteExport(const TempDir& dir) {
  dir.Write("in/202406A.CSV", "Time,Temp\r\n2024/6/1 0:00,20.1\r\n2024/6/1 0:05,20.2\r\n");
  dir.Write("in/202406Allsensors_A.CSV",
            "Time,CH1 Temp\r\n2024/6/1 0:00,5.1\r\n2024/6/1 0:05,5.2\r\n");
}

std::string Refused(const std::string& line) {
  return kBanner + CrLf({line});
}

TEST(StartChecks, InputDirectoryThatCannotBeSearchedEndsTheRunBeforeAnyFileIsCreated) {
  TempDir dir;
  dir.Write("a-file", "not a directory");
  const char delimiter = MakeNativePlatform()->Paths().appended_delimiter;
  for (const char* input : {"missing", "a-file"}) {
    SCOPED_TRACE(input);
    const auto before = dir.Snapshot();
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.path() + input, dir.Subdirectory("out"), "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.console,
              Refused("Cannot open directory " + dir.path() + input + delimiter + "!\a"));
    EXPECT_EQ(result.notices, "");
    EXPECT_EQ(dir.Snapshot(), before);  // no output directory, no lock file
  }
}

// An empty input argument is the current directory (so is "c:" on Windows,
// the current directory of drive c).
TEST(StartChecks, EmptyInputDirectoryIsTheCurrentDirectory) {
  TempDir dir;
  WriteExport(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path() + "in");
  testing::TestPlatform platform;
  std::string out = dir.Subdirectory("out");
  testing::RunResult result = testing::RunInProcess({"", out + "result.csv"}, platform);
  fs::current_path(previous);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.console.substr(kBanner.size()),
            CrLf({"gathering all files in  and merge them to " + out, "create CSV",
                  "copy all files together",
                  "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                  "r/w 3/2 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                  "merging all files",
                  "Wrote 3 lines with 3 fields to " + out + "result.csv with 0 errors."}));
}

#ifdef _WIN32
TEST(StartChecks, DriveAloneIsItsCurrentDirectory) {
  TempDir dir;
  testing::TestPlatform platform;
  std::string out = dir.Subdirectory("out");
  testing::RunResult result = testing::RunInProcess({"c:", out}, platform);
  // Searched, not refused: drive c holds no main export file here.
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console.substr(kBanner.size()),
            CrLf({"gathering all files in c: and merge them to " + out, "create CSV",
                  "copy all files together",
                  "r/w 0/0 lines with 0 errors in 0 files to " + out + "default.csv",
                  "Cannot open file " + out + "default.csv!\a"}));
}
#endif

struct OutputCase {
  const char* output;  // below the test directory, "/" for the platform's delimiter
  bool refused;
};

void ExpectOutputCase(const TempDir& dir, const OutputCase& c) {
  SCOPED_TRACE(c.output);
  const std::string output = dir.path() + Native(c.output);
  const auto before = dir.Snapshot();
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), output, "-wswin"}, platform);
  if (!c.refused) {
    EXPECT_EQ(result.exit_code, 0) << result.console;
    EXPECT_NE(result.console.find("\r\nWrote 3 lines with 3 fields to " + output),
              std::string::npos)
        << result.console;
    return;
  }
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console, Refused("Cannot write file " + output + "!\a"));
  EXPECT_EQ(result.notices, "");
  EXPECT_EQ(dir.Snapshot(), before);
}

TEST(StartChecks, OutputCsvNamedLikeAFileOfTheRunIsRefused) {
  const OutputCase cases[] = {
      // The intermediate files and the lock file, letter case ignored.
      {"out/default.csv", true},
      {"out/Default.CSV", true},
      {"out/ALLSENSORS.CSV", true},
      {"out/Sensor.csv", true},
      {"out/sensor1.csv", true},
      {"out/tempsensor1.csv", true},
      {"out/soilsensor8.csv", true},
      {"out/Tornquil.lock", true},
      // Names of the run's temporary files, in any letter case: on a
      // case-blind disk the next run would remove the result as a leftover.
      {"out/.tornquil-4242-1.tmp", true},
      {"out/.TORNQUIL-4242-12.TMP", true},
      // In the input directory: an export file, and names the next run would
      // collect as one.
      {"in/202406A.CSV", true},
      {"in/2024all.csv", true},
      {"in/202407allsensors_b.csv", true},
      {"in/2024CH3x.csv", true},
      {"in/../in/202406A.CSV", true},
      // Names of nothing the run reads or writes.
      {"out/202406A.CSV", false},
      {"out/tempsensor9.csv", false},
      {"in/result.csv", false},
      {"out/.Tornquil-final.TMP", false},
      {"out/.tornquil-notes.tmp", false},
  };
  for (const OutputCase& c : cases) {
    TempDir dir;
    WriteExport(dir);
    ExpectOutputCase(dir, c);
  }
}

// A link to an export file or an intermediate file, and on Windows the names
// that the system resolves to one (trailing dots and blanks, short aliases).
TEST(StartChecks, OutputCsvThatIsAFileOfTheRunUnderAnotherNameIsRefused) {
  TempDir dir;
  WriteExport(dir);
  fs::create_directories(dir.path() + "out");
  dir.Write("out/allsensors.csv", "left by an earlier run\r\n");
  dir.Write("out/tornquil.lock", "");
  fs::create_hard_link(dir.path() + Native("in/202406A.CSV"), dir.path() + Native("out/hard.csv"));
  fs::create_hard_link(dir.path() + Native("out/tornquil.lock"),
                       dir.path() + Native("out/lock-link.csv"));
  std::vector<OutputCase> cases = {{"out/hard.csv", true}, {"out/lock-link.csv", true}};
#ifdef _WIN32
  cases.push_back({"out/allsensors.csv.", true});
  cases.push_back({"out/default.csv ", true});
  cases.push_back({"in/202406A.CSV. ", true});
  if (fs::exists(dir.path() + "out\\ALLS~FMX.CSV")) cases.push_back({"out/ALLS~FMX.CSV", true});
#else
  fs::create_symlink(dir.path() + "in/202406A.CSV", dir.path() + "out/export-link.csv");
  fs::create_symlink(dir.path() + "out/allsensors.csv", dir.path() + "out/intermediate-link.csv");
  cases.push_back({"out/export-link.csv", true});
  cases.push_back({"out/intermediate-link.csv", true});
  cases.push_back({"out/allsensors.csv.", false});  // another name on POSIX
#endif
  for (const OutputCase& c : cases) ExpectOutputCase(dir, c);
}

// The WSWin file's name is known once collection has read the first record;
// an output CSV of the same name would take both files' lines. The run ends
// before the output CSV is created, and a file of that name is not touched.
TEST(StartChecks, OutputCsvNamedLikeTheWswinFileIsRefusedBeforeItIsCreated) {
  struct Case {
    const char* output_name;
    bool exists;
  };
  // Names that differ in letter case alone are one file on a memory card
  // and on Windows: refused on every system.
  std::vector<Case> cases = {{"EXP06_24.csv", false},
                             {"EXP06_24.csv", true},
                             {"exp06_24.csv", false},
                             {"Exp06_24.CSV", true}};
#ifdef _WIN32
  cases.push_back({"exp06_24.csv.", true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output_name) + (c.exists ? ", exists" : ""));
    TempDir dir;
    WriteExport(dir);
    if (c.exists) dir.Write("out/EXP06_24.csv", "the user's file\r\n");
    std::string in = dir.Subdirectory("in");
    std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({in, out + c.output_name, "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console.substr(kBanner.size()),
              CrLf({"gathering all files in " + in + " and merge them to " + out,
                    "create CSV, create WSWin-CSV", "copy all files together",
                    "r/w 3/2 lines with 0 errors in 1 files to " + out + "default.csv",
                    "r/w 3/2 lines with 0 errors in 1 files to " + out + "allsensors.csv",
                    "merging all files", "Cannot write file " + out + "EXP06_24.csv!\a"}));
    EXPECT_EQ(dir.Read("out/EXP06_24.csv"), c.exists ? "the user's file\r\n" : "<missing>");
    std::vector<std::string> names = {"allsensors.csv", "default.csv", "tornquil.lock"};
    if (c.exists) names.insert(names.begin(), "EXP06_24.csv");
    EXPECT_EQ(dir.Names("out"), names);
  }
}

// Without a record date the WSWin file is named after the start time.
TEST(StartChecks, OutputCsvNamedLikeTheFallbackWswinFileIsRefused) {
  TempDir dir;
  dir.Write("in/202406A.CSV", "Time,Temp\r\nno date,20.1\r\n");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(
      {dir.Subdirectory("in"), out + "240615175003-WSWinImport.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"merging all files", "Cannot write file " + out + "240615175003-WSWinImport.csv!\a"})))
      << result.console;
  EXPECT_FALSE(dir.Exists("out/240615175003-WSWinImport.csv"));
}

#ifdef _WIN32
// An output folder whose path leaves room for every final name but not for
// the temporary names they are written under: refused before anything is
// written, with the reason.
TEST(StartChecks, AnOutputFolderTooLongForTheTemporaryNamesIsRefusedWithTheReason) {
  TempDir dir;
  WriteExport(dir);
  // 245 characters with its closing delimiter: "allsensors.csv" ends at 259,
  // the longest path the system takes; ".tornquil-<pid>-1.tmp" does not fit.
  std::string out = dir.path();
  ASSERT_LT(out.size(), 200u);
  out += std::string(244 - out.size(), 'o') + "\\";
  ASSERT_EQ(out.size(), 245u);
  const std::string output = out + "r.csv";
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({dir.Subdirectory("in"), output}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.console, Refused("Cannot write file " + output + "!\a"));
  EXPECT_EQ(result.notices, CrLf({"warning: cannot write into " + out +
                                  ": the names of its temporary files would be too long: " +
                                  platform.DescribeError(206) + " (error 206)"}));
  EXPECT_EQ(dir.Names(out.substr(dir.path().size(), out.size() - dir.path().size() - 1)),
            std::vector<std::string>{});
}
#endif

// An argument the code page could not hold names another file than the one
// the user typed: it is refused like a directory or file that cannot be used.
TEST(StartChecks, ArgumentsTheCodePageCouldNotHoldAreRefused) {
  TempDir dir;
  WriteExport(dir);
  const std::string in = dir.Subdirectory("in");
  const std::string lost_in = dir.path() + Native("?d?/");
  const std::string lost_out = dir.path() + Native("? out/result.csv");
  struct Case {
    std::vector<Argument> args;
    int exit_code;
    std::string line;
  };
  const Case cases[] = {
      {{{lost_in, false}, {in + "result.csv"}}, 2, "Cannot open directory " + lost_in + "!\a"},
      {{{in}, {lost_out, false}}, 5, "Cannot write file " + lost_out + "!\a"},
      // The input directory is checked first.
      {{{lost_in, false}, {lost_out, false}}, 2, "Cannot open directory " + lost_in + "!\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto before = dir.Snapshot();
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunArgumentsInProcess(c.args, platform);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.console, Refused(c.line));
    EXPECT_EQ(dir.Snapshot(), before);
  }
  // A switch-like argument or a third one is no path: unknown, it is ignored.
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunArgumentsInProcess(
      {{in}, {dir.Subdirectory("out") + "result.csv"}, {"-?", false}, {"?", false}}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
}

#ifdef _WIN32
// Tornquil.exe reads its command line itself: a directory name outside the
// code page is refused, not replaced by a look-alike ("Lodz out") that the
// run would create and write into.
TEST(StartChecks, WindowsArgumentOutsideTheCodePageIsRefused) {
  TempDir dir;
  WriteExport(dir);
  const std::string path = dir.path();
  const std::wstring base(path.begin(), path.end());  // ASCII
  // "\u0141\u00f3d\u017a": the code page of the suite (1252) holds the o
  // acute but neither the L with stroke nor the z acute.
  const std::wstring lodz = L"\u0141\u00f3d\u017a";
  const std::string lost =
      "?\xF3"
      "d?";
  testing::RunResult output =
      testing::RunWideExecutable({base + L"in\\", base + lodz + L" out\\result.csv", L"-wswin"});
  EXPECT_EQ(output.exit_code, 5);
  EXPECT_EQ(output.console,
            Refused("Cannot write file " + dir.path() + lost + " out\\result.csv!\a"));
  testing::RunResult input = testing::RunWideExecutable({base + lodz + L"\\", base + L"out\\"});
  EXPECT_EQ(input.exit_code, 2);
  EXPECT_EQ(input.console, Refused("Cannot open directory " + dir.path() + lost + "\\!\a"));
  // Nothing was created under either name.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"in"});
}
#endif

// Holds the output directory's lock as another run would.
struct OtherRun {
  explicit OtherRun(const std::string& lock_path) {
    int error = 0;
    EntryFacts lock_file;
    EXPECT_EQ(
        MakeNativePlatform()->LockFile(OutputFolder{}, lock_path, &holder, &error, &lock_file),
        LockResult::kLocked);
  }
  std::unique_ptr<File> holder;
};

TEST(StartChecks, RunIntoADirectoryThatAnotherRunHoldsEndsBeforeWritingAnything) {
  TempDir dir;
  WriteExport(dir);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  fs::create_directories(dir.path() + "out");
  {
    OtherRun other(out + "tornquil.lock");
    const auto before = dir.Snapshot();
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess({in, out, "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console, Refused("Cannot write file " + out + "tornquil.lock!\a"));
    // The same from another process.
    testing::RunResult executable = testing::RunExecutable({in, out, "-wswin"});
    EXPECT_EQ(executable.exit_code, 5);
    EXPECT_EQ(executable.console, result.console);
    EXPECT_EQ(dir.Snapshot(), before);
    // The output checks come before the lock.
    result = testing::RunInProcess({in, out + "default.csv"}, platform);
    EXPECT_EQ(result.console, Refused("Cannot write file " + out + "default.csv!\a"));
  }
  // Once the other run has ended, the lock is free again; a run holds it
  // only while it runs, and leaves the lock file behind.
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "result.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(dir.Read("out/tornquil.lock"), "");
  OtherRun after(out + "tornquil.lock");
}

// A file system that cannot lock: the run goes on and says so on standard
// error; standard output is as always.
class NoLocksPlatform : public testing::TestPlatform {
 public:
  LockResult LockFile(const OutputFolder&, const std::string&, std::unique_ptr<File>*, int* error,
                      EntryFacts*) override {
    *error = kNotSupported;
    return LockResult::kCannotLock;
  }
#ifdef _WIN32
  static constexpr int kNotSupported = 50;  // ERROR_NOT_SUPPORTED
#else
  static constexpr int kNotSupported = EOPNOTSUPP;
#endif
};

TEST(StartChecks, RunGoesOnWithAWarningWhereTheFileSystemCannotLock) {
  TempDir dir;
  WriteExport(dir);
  const std::string out = dir.Subdirectory("out");
  NoLocksPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "result.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.notices,
            CrLf({"warning: cannot lock " + out +
                  "tornquil.lock: " + platform.DescribeError(NoLocksPlatform::kNotSupported) +
                  " (error " + std::to_string(NoLocksPlatform::kNotSupported) +
                  "); another run into the same directory at the same time is not stopped"}));
  testing::TestPlatform plain;
  testing::RunResult locked =
      testing::RunInProcess({dir.Subdirectory("in"), out + "result.csv"}, plain);
  EXPECT_EQ(result.console, locked.console);
}

}  // namespace
}  // namespace tornquil
