// The start of a run: banner, usage, switches, paths and the progress lines.
#include <gtest/gtest.h>

#include "run/command_line.h"
#include "run/run.h"
#include "run/run_paths.h"
#include "run/usage.h"
#include "support/code_page_932.h"
#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::RunInProcess;
using testing::TempDir;
using testing::TestPlatform;

TEST(Usage, NoArgumentPrintsBannerAndUsageAndExitsOne) {
  TestPlatform platform;
  testing::RunResult result = RunInProcess({}, platform);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.console, testing::BannerAndUsage());
}

TEST(Usage, SwitchColumnIsAlignedAtEighteen) {
  for (int line = 4; line <= 9; ++line) {
    EXPECT_EQ(kUsageLines[line].find('='), 17u) << kUsageLines[line];
  }
}

TEST(Switches, AreCaseInsensitiveExactWordsFromTheSecondArgumentOn) {
  struct Case {
    std::vector<std::string> args;
    std::string summary;
    char separator;
  };
  const Case cases[] = {
      {{"in", "-Csv"}, "create CSV (with semicolon)", ';'},
      {{"in", "out", "\"-CSV\""}, "create CSV", ','},  // the quotes are part of the word
      {{"in", "/csv", "--csv", "-csv2"}, "create CSV", ','},
      {{"-csv"}, "create CSV", ','},  // argument 1 is always the input directory
      {{"in", "-ascii", "-ANSI"}, "create CSV as ANSI", ','},
      {{"in", "-ansi", "-ascii"}, "create CSV as ANSI", ','},
      {{"in", "-ascii"}, "create CSV as ASCII", ','},
      {{"in", "-wswin", "-csv", "-debug"},
       "create CSV (with semicolon), create WSWin-CSV, Debug on",
       ';'},
      {{"in", "-empty", "-debug", "-wswin", "-empty"},
       "create CSV, empty \"--\" fields, create WSWin-CSV, Debug on",
       ','},
      {{"in", "-ascii", "-csv", "-empty"},
       "create CSV as ASCII (with semicolon), empty \"--\" fields",
       ';'},
      {{"in", "-Monthly", "-WSWIN"}, "create CSV, create WSWin-CSV per month", ','},
      {{"in", "out", "-wswin", "-csv", "-MONTHLY", "-monthly"},
       "create CSV (with semicolon), create WSWin-CSV per month",
       ';'},
      {{"in", "-monthly", "-csv"}, "create CSV (with semicolon)", ';'},  // nothing to split
      {{"-monthly", "-wswin"}, "create CSV, create WSWin-CSV", ','},
  };
  for (const Case& c : cases) {
    RunOptions options = ParseSwitches(c.args);
    EXPECT_EQ(OptionSummaryLine(options), c.summary) << c.args.back();
    EXPECT_EQ(options.separator, c.separator) << c.args.back();
  }
}

TEST(Paths, FollowTheWindowsDelimiterRules) {
  struct Case {
    std::vector<std::string> args;
    std::string input, output_directory, output_file;
  };
  const Case cases[] = {
      {{"c:\\in"}, "c:\\in\\", "", ""},
      {{"c:"}, "c:", "", ""},
      {{"c:\\in\\", "d:\\out"}, "c:\\in\\", "d:\\", "out"},
      {{"c:\\in\\", "d:\\out\\"}, "c:\\in\\", "d:\\out\\", ""},
      {{"c:\\in\\", "d:\\out\\result.csv"}, "c:\\in\\", "d:\\out\\", "result.csv"},
      {{"c:\\in\\", "d:/out/x.csv"},
       "c:\\in\\",
       "d:/out/\\",
       "x.csv"},  // "/" splits, yet only "\\" or ":" counts as an ending
      {{"c:\\in\\", "-csv", "d:\\out\\"}, "c:\\in\\", "", ""},
      {{"c:\\in\\", "result.csv"}, "c:\\in\\", "", "result.csv"},
      {{"-csv"}, "-csv\\", "", ""},
      {{""}, "", "", ""},
  };
  for (const Case& c : cases) {
    RunPaths paths = ResolvePaths(c.args, kWindowsPaths);
    EXPECT_EQ(paths.input_directory, c.input);
    EXPECT_EQ(paths.output_directory, c.output_directory) << c.args.back();
    EXPECT_EQ(paths.output_file_name, c.output_file) << c.args.back();
  }
}

// In code page 932 the second byte of "ソ" (83 5C) and "表" (95 5C) is the
// byte of "\\": a folder dragged onto the program as in\ソ still gets its
// closing delimiter, and o\表.csv is a file in o\, not a folder o\表 with
// its files named 表default.csv and so on.
TEST(Paths, NeverSplitInsideACharacterOfADoubleByteCodePage) {
  struct Case {
    std::vector<std::string> args;
    std::string input, output_directory, output_file;
  };
  const std::string so = testing::kSo;
  const std::string table = testing::kTable;
  const Case cases[] = {
      {{"in\\" + so}, "in\\" + so + "\\", "", ""},
      {{"c:\\in\\" + so + "\\"}, "c:\\in\\" + so + "\\", "", ""},
      {{"in\\", "o\\" + table + ".csv"}, "in\\", "o\\", table + ".csv"},
      {{"in\\", "o\\" + table}, "in\\", "o\\", table},
      {{"in\\", table + "\\" + so + "\\"}, "in\\", table + "\\" + so + "\\", ""},
      {{"in\\", "d:" + so}, "in\\", "d:", so},
      // A lone lead byte at the end is a character of its own.
      {{"in\x83"}, "in\x83\\", "", ""},
  };
  const PathStyle style = testing::WindowsPathsInCodePage932();
  for (const Case& c : cases) {
    RunPaths paths = ResolvePaths(c.args, style);
    EXPECT_EQ(paths.input_directory, c.input);
    EXPECT_EQ(paths.output_directory, c.output_directory) << c.args.back();
    EXPECT_EQ(paths.output_file_name, c.output_file) << c.args.back();
  }
  // Read byte by byte, as in a single-byte code page, the same texts end in
  // and split at the "\\".
  RunPaths bytes = ResolvePaths({"in\\" + so, "o\\" + table + ".csv"}, kWindowsPaths);
  EXPECT_EQ(bytes.input_directory, "in\\" + so);
  EXPECT_EQ(bytes.output_directory, "o\\\x95\\");
  EXPECT_EQ(bytes.output_file_name, ".csv");
}

TEST(Paths, OnPosixOnlySlashIsADelimiter) {
  struct Case {
    std::vector<std::string> args;
    std::string input, output_directory, output_file;
  };
  const Case cases[] = {
      {{"in"}, "in/", "", ""},
      {{"in/", "out/"}, "in/", "out/", ""},
      {{"in", "out"}, "in/", "", "out"},
      {{"c:", "d:\\out"}, "c:/", "", "d:\\out"},
      {{"in\\", "/tmp/a/b.csv"}, "in\\/", "/tmp/a/", "b.csv"},
  };
  for (const Case& c : cases) {
    RunPaths paths = ResolvePaths(c.args, kPosixPaths);
    EXPECT_EQ(paths.input_directory, c.input);
    EXPECT_EQ(paths.output_directory, c.output_directory) << c.args.back();
    EXPECT_EQ(paths.output_file_name, c.output_file) << c.args.back();
  }
}

TEST(Paths, DefaultNameIsTheStartTime) {
  EXPECT_EQ(StartTimeStem(DateTime{2024, 6, 15, 17, 50, 3, 0}), "240615175003");
  EXPECT_EQ(StartTimeStem(DateTime{2023, 1, 5, 9, 7, 3, 0}), "230105090703");
}

TEST(RunStart, PrintsProgressLinesAndCreatesTheOutputDirectory) {
  TempDir dir;
  TestPlatform platform;
  // The paths are written in the native style, as a user of this build would.
  const char delimiter = platform.Paths().appended_delimiter;
  std::string output = dir.path() + "new" + delimiter + "deeper" + delimiter;
  dir.Write("in/notes.txt", "no export file");
  testing::RunResult result =
      RunInProcess({dir.path() + "in", output, "-wswin", "-csv", "-debug"}, platform);
  EXPECT_TRUE(dir.Exists("new/deeper"));
  std::string expected = CrLf(
      {"", "Talvoren Tornquil v0.7Beta1", "",
       "gathering all files in " + dir.path() + "in" + delimiter + " and merge them to " + output,
       "create CSV (with semicolon), create WSWin-CSV, Debug on", "copy all files together"});
  EXPECT_EQ(result.console.substr(0, expected.size()), expected);
}

TEST(RunStart, ConsoleThatCannotBeWrittenEndsTheRunWithItsErrorNumber) {
  TestPlatform platform;
  testing::RecordingFile console;
  console.FailWritesWith(28);
  EXPECT_EQ(RunTornquil({}, platform, console), 28);
}

}  // namespace
}  // namespace tornquil
