// With -wswin -monthly, a run writes one WSWin file per month, named after
// the month of each line's date column, committed with the combined CSV at
// the end of the merge. Whole runs on small exports: the console, the
// notices, the exit code and every file of the output directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/fault_platform.h"
#include "support/test_platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Native;
using testing::TempDir;

using Names = std::vector<std::string>;

const std::string kCodeLine =
    ";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;6;22;7;23;8;24;29;30;31;32;25;26;27;28;13;"
    "14;15;16";
// The 35 values of every record below, after its date and time columns.
const std::string kValues =
    ";2;3;5;6;7;10;12;11;16;13;14;2;3;6;7;10;11;14;15;18;19;22;23;49;50;51;52;34;5,3;5,5;5,6;65;"
    "66;67;68";

// The WSWin line of a record of `date` ("dd.mm.yyyy") and `time` ("hh:mm"),
// or with both empty of a record whose first field is no date.
std::string Line(const std::string& date, const std::string& time) {
  return date + ";" + time + kValues;
}
std::string Undated() {
  return Line("", "");
}

// `first` and the numbers 2 to `last` (or the names `prefix` + number).
std::string Fields(const std::string& first, const std::string& prefix, int last) {
  std::string line = first;
  for (int n = 2; n <= last; ++n) line += "," + prefix + std::to_string(n);
  return line;
}

// One main export file (20 fields) and one all-sensors file (71 fields) of
// the same times: 90 combined fields, the WSWin layout of 90 fields.
void WriteExport(const TempDir& dir, const std::vector<std::string>& times,
                 const std::string& month = "202406") {
  std::string main = Fields("Time", "M", 20) + "\r\n";
  std::string extra = Fields("Time", "X", 71) + "\r\n";
  for (const std::string& time : times) {
    main += Fields(time, "", 20) + "\r\n";
    extra += Fields(time, "", 71) + "\r\n";
  }
  dir.Write("in/" + month + "A.CSV", main);
  dir.Write("in/" + month + "Allsensors_A.CSV", extra);
}

// Three months in time order, one export file each.
void WriteThreeMonths(const TempDir& dir) {
  WriteExport(dir, {"2024/6/30 23:50", "2024/6/30 23:55"}, "202406");
  WriteExport(dir, {"2024/7/1 0:00", "2024/7/31 23:55"}, "202407");
  WriteExport(dir, {"2024/8/1 0:00"}, "202408");
}

std::map<std::string, std::string> Files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Names("out")) files[name] = dir.Read("out/" + name);
  return files;
}

// The console of a run from in/ into out/result.csv with `summary` as its
// option summary line, `collected` the counts of both collections ("7/5
// lines with 0 errors in 3 files"), and `lines` after "merging all files".
std::string Console(const TempDir& dir, const std::string& summary, const std::string& collected,
                    const std::vector<std::string>& lines) {
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  std::vector<std::string> all = {"",
                                  "Talvoren Tornquil v0.7Beta1",
                                  "",
                                  "gathering all files in " + in + " and merge them to " + out,
                                  summary,
                                  "copy all files together",
                                  "r/w " + collected + " to " + out + "default.csv",
                                  "r/w " + collected + " to " + out + "allsensors.csv",
                                  "merging all files"};
  all.insert(all.end(), lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : all) text += line + "\r\n";
  return text;
}

// The data lines of a WSWin file: all but its code line.
std::string DataLines(const std::string& bytes) {
  const std::size_t end = bytes.find("\r\n");
  return end == std::string::npos ? std::string() : bytes.substr(end + 2);
}

testing::RunResult RunMerge(const TempDir& dir, std::vector<std::string> switches,
                            testing::TestPlatform& platform) {
  std::vector<std::string> args = {dir.Subdirectory("in"), dir.Subdirectory("out") + "result.csv"};
  args.insert(args.end(), switches.begin(), switches.end());
  return testing::RunInProcess(args, platform);
}

TEST(MonthlyWswin, ThreeMonthsInTimeOrderGiveThreeFilesOfTheSingleFilesLines) {
  TempDir dir;
  WriteThreeMonths(dir);
  testing::TestPlatform platform;
  testing::RunResult single = RunMerge(dir, {"-wswin"}, platform);
  ASSERT_EQ(single.exit_code, 0) << single.console;
  const std::map<std::string, std::string> single_files = Files(dir);
  fs::remove_all(dir.path() + "out");

  testing::RunResult monthly = RunMerge(dir, {"-wswin", "-Monthly"}, platform);
  const std::string out = dir.Subdirectory("out");
  EXPECT_EQ(monthly.exit_code, 0);
  EXPECT_EQ(
      monthly.console,
      Console(dir, "create CSV, create WSWin-CSV per month", "8/5 lines with 0 errors in 3 files",
              {"Wrote 6 lines with 90 fields to " + out + "result.csv with 0 errors.",
               "WSWin-File " + out + "EXP06_24.csv with 3 lines (90 fields) created.",
               "WSWin-File " + out + "EXP07_24.csv with 3 lines (90 fields) created.",
               "WSWin-File " + out + "EXP08_24.csv with 2 lines (90 fields) created."}));
  EXPECT_EQ(monthly.notices, "");
  std::map<std::string, std::string> files = Files(dir);
  EXPECT_EQ(files.at("EXP06_24.csv"),
            CrLf({kCodeLine, Line("30.06.2024", "23:50"), Line("30.06.2024", "23:55")}));
  EXPECT_EQ(files.at("EXP07_24.csv"),
            CrLf({kCodeLine, Line("01.07.2024", "00:00"), Line("31.07.2024", "23:55")}));
  EXPECT_EQ(files.at("EXP08_24.csv"), CrLf({kCodeLine, Line("01.08.2024", "00:00")}));
  // Taken in month order, the data lines are those of the single file.
  EXPECT_EQ(DataLines(files.at("EXP06_24.csv")) + DataLines(files.at("EXP07_24.csv")) +
                DataLines(files.at("EXP08_24.csv")),
            DataLines(single_files.at("EXP06_24.csv")));
  // Everything else is the single run's, byte for byte.
  std::map<std::string, std::string> rest = files;
  rest.erase("EXP07_24.csv");
  rest.erase("EXP08_24.csv");
  rest["EXP06_24.csv"] = single_files.at("EXP06_24.csv");
  EXPECT_EQ(rest, single_files);

  // The program itself writes the same, apart from the start-time name.
  fs::remove_all(dir.path() + "out");
  testing::RunResult executable =
      testing::RunExecutable({dir.Subdirectory("in"), out + "result.csv", "-wswin", "-monthly"});
  EXPECT_EQ(executable.exit_code, 0);
  EXPECT_EQ(executable.console, monthly.console);
  EXPECT_EQ(executable.notices, "");
  EXPECT_EQ(Files(dir), files);
}

// A station clock set back by a month, as on a real card: the month that
// comes back adds its lines at the end of its file, in the order read, and
// the files are reported in the order they were made.
TEST(MonthlyWswin, AMonthThatComesBackAddsItsLinesToItsFile) {
  TempDir dir;
  WriteExport(dir,
              {"2024/8/30 10:00", "2024/8/30 10:05", "2024/9/30 10:10", "2024/9/30 10:15",
               "2024/8/30 10:20", "2024/9/30 10:25", "2024/8/30 10:30"},
              "202408");
  testing::TestPlatform platform;
  testing::RunResult result = RunMerge(dir, {"-monthly", "-wswin"}, platform);
  const std::string out = dir.Subdirectory("out");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.console,
      Console(dir, "create CSV, create WSWin-CSV per month", "8/7 lines with 0 errors in 1 files",
              {"Wrote 8 lines with 90 fields to " + out + "result.csv with 0 errors.",
               "WSWin-File " + out + "EXP08_24.csv with 5 lines (90 fields) created.",
               "WSWin-File " + out + "EXP09_24.csv with 4 lines (90 fields) created."}));
  EXPECT_EQ(dir.Read("out/EXP08_24.csv"),
            CrLf({kCodeLine, Line("30.08.2024", "10:00"), Line("30.08.2024", "10:05"),
                  Line("30.08.2024", "10:20"), Line("30.08.2024", "10:30")}));
  EXPECT_EQ(dir.Read("out/EXP09_24.csv"),
            CrLf({kCodeLine, Line("30.09.2024", "10:10"), Line("30.09.2024", "10:15"),
                  Line("30.09.2024", "10:25")}));
  EXPECT_EQ(dir.Names("out"), (Names{"EXP08_24.csv", "EXP09_24.csv", "allsensors.csv",
                                     "default.csv", "result.csv", "tornquil.lock"}));
}

// A line without a date goes to the file of the line before it; before the
// first dated line, to the file the run's single WSWin file would be named
// after (here the May of the first record, whose time does not read as one
// for WSWin). Each file with such lines gets its own notice.
TEST(MonthlyWswin, LinesWithoutADateGoToTheFileOfTheLineBefore) {
  TempDir dir;
  WriteExport(dir, {"2024/5/31 25:99", "2024/6/30 23:55", "2024/7/1 0:00", "no date",
                    "2024/7/1 0:10", "not one either"});
  testing::TestPlatform platform;
  testing::RunResult result = RunMerge(dir, {"-wswin", "-monthly"}, platform);
  const std::string out = dir.Subdirectory("out");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.console,
      Console(dir, "create CSV, create WSWin-CSV per month", "7/6 lines with 0 errors in 1 files",
              {"Wrote 7 lines with 90 fields to " + out + "result.csv with 0 errors.",
               "WSWin-File " + out + "EXP05_24.csv with 2 lines (90 fields) created.",
               "WSWin-File " + out + "EXP06_24.csv with 2 lines (90 fields) created.",
               "WSWin-File " + out + "EXP07_24.csv with 5 lines (90 fields) created."}));
  EXPECT_EQ(dir.Read("out/EXP05_24.csv"), CrLf({kCodeLine, Undated()}));
  EXPECT_EQ(dir.Read("out/EXP06_24.csv"), CrLf({kCodeLine, Line("30.06.2024", "23:55")}));
  EXPECT_EQ(dir.Read("out/EXP07_24.csv"), CrLf({kCodeLine, Line("01.07.2024", "00:00"), Undated(),
                                                Line("01.07.2024", "00:10"), Undated()}));
  EXPECT_EQ(result.notices,
            CrLf({"warning: 1 line of " + out +
                      "EXP05_24.csv has no date and time, so WSWin cannot place it: its record's "
                      "first field is no date (line 2 of " +
                      out + "result.csv)",
                  "warning: 2 lines of " + out +
                      "EXP07_24.csv have no date and time, so WSWin cannot place them: their "
                      "records' first field is no date (the first is line 5 of " +
                      out + "result.csv)"}));
}

// Without a single date there is one file, named as the single WSWin file
// is: after the start of the run when no collected line has a date, after
// the first collected date when only the all-sensors records have one (a
// default.csv of its header alone: the file holds its code line alone).
TEST(MonthlyWswin, WithoutADateThereIsOneFileNamedAsToday) {
  struct Case {
    const char* what;
    std::vector<std::string> main_times;
    std::vector<std::string> extra_times;
    const char* name;
    const char* counts;
    std::vector<std::string> data_lines;
  };
  const Case cases[] = {
      {"no record has a date",
       {"first", "second"},
       {"first", "second"},
       "240615175003-WSWinImport.csv",
       "3/2",
       {Undated(), Undated()}},
      {"default.csv holds its header alone", {}, {"2024/6/1 0:00"}, "EXP06_24.csv", "2/1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string main = Fields("Time", "M", 20) + "\r\n";
    std::string extra = Fields("Time", "X", 71) + "\r\n";
    for (const std::string& time : c.main_times) main += Fields(time, "", 20) + "\r\n";
    for (const std::string& time : c.extra_times) extra += Fields(time, "", 71) + "\r\n";
    dir.Write("in/202406A.CSV", main);
    dir.Write("in/202406Allsensors_A.CSV", extra);
    testing::TestPlatform platform;
    testing::RunResult single = RunMerge(dir, {"-wswin"}, platform);
    const std::map<std::string, std::string> single_files = Files(dir);
    fs::remove_all(dir.path() + "out");
    testing::RunResult monthly = RunMerge(dir, {"-wswin", "-monthly"}, platform);
    EXPECT_EQ(monthly.exit_code, 0);
    // The console says "per month"; all else is the single run's.
    std::string console = single.console;
    const std::string summary = "create CSV, create WSWin-CSV";
    console.replace(console.find(summary), summary.size(), summary + " per month");
    EXPECT_EQ(monthly.console, console);
    EXPECT_EQ(monthly.notices, single.notices);
    EXPECT_EQ(Files(dir), single_files);
    std::string lines = kCodeLine + "\r\n";
    for (const std::string& line : c.data_lines) lines += line + "\r\n";
    EXPECT_EQ(dir.Read(std::string("out/") + c.name), lines);
    const std::string out = dir.Subdirectory("out");
    EXPECT_TRUE(monthly.console.ends_with(
        CrLf({"WSWin-File " + out + c.name + " with " + std::to_string(1 + c.data_lines.size()) +
              " lines (" + (c.data_lines.empty() ? "0" : "90") + " fields) created."})))
        << monthly.console;
  }
}

// -monthly without -wswin does nothing but say so: the console and every
// file are those of the run without it.
TEST(MonthlyWswin, WithoutWswinMonthlyOnlyGetsANotice) {
  TempDir dir;
  WriteThreeMonths(dir);
  testing::TestPlatform platform;
  testing::RunResult plain = RunMerge(dir, {"-csv"}, platform);
  const std::map<std::string, std::string> plain_files = Files(dir);
  fs::remove_all(dir.path() + "out");
  testing::RunResult monthly = RunMerge(dir, {"-MONTHLY", "-csv"}, platform);
  EXPECT_EQ(monthly.exit_code, 0);
  EXPECT_EQ(monthly.console, plain.console);
  EXPECT_EQ(plain.notices, "");
  EXPECT_EQ(monthly.notices,
            CrLf({"warning: argument 3 \"-MONTHLY\" does nothing without -wswin: it writes the "
                  "WSWin import file as one file per month, and only -wswin writes that file"}));
  EXPECT_EQ(Files(dir), plain_files);
}

// The spreadsheet form and empty markers change the combined CSV, not the
// WSWin files' split: their lines are the single file's with the same
// switches.
TEST(MonthlyWswin, SpreadsheetFormWithoutMarkersSplitsTheSameLines) {
  TempDir dir;
  WriteExport(dir, {"2024/6/30 23:55"}, "202406");
  // A missing value, which -empty leaves empty in the WSWin column too.
  std::string record = Fields("2024/7/1 0:00", "", 20);
  record.replace(record.find(",5,"), 3, ",--,");
  dir.Write("in/202407A.CSV", Fields("Time", "M", 20) + "\r\n" + record + "\r\n");
  dir.Write("in/202407Allsensors_A.CSV",
            Fields("Time", "X", 71) + "\r\n" + Fields("2024/7/1 0:00", "", 71) + "\r\n");
  testing::TestPlatform platform;
  testing::RunResult single = RunMerge(dir, {"-wswin", "-csv", "-empty"}, platform);
  ASSERT_EQ(single.exit_code, 0) << single.console;
  const std::map<std::string, std::string> single_files = Files(dir);
  fs::remove_all(dir.path() + "out");
  testing::RunResult monthly = RunMerge(dir, {"-monthly", "-csv", "-wswin", "-empty"}, platform);
  const std::string out = dir.Subdirectory("out");
  EXPECT_EQ(monthly.exit_code, 0);
  EXPECT_TRUE(monthly.console.find("create CSV (with semicolon), empty \"--\" fields, create "
                                   "WSWin-CSV per month\r\n") != std::string::npos)
      << monthly.console;
  EXPECT_TRUE(monthly.console.ends_with(
      CrLf({"Wrote 3 lines with 90 fields to " + out + "result.csv with 0 errors.",
            "WSWin-File " + out + "EXP06_24.csv with 2 lines (90 fields) created.",
            "WSWin-File " + out + "EXP07_24.csv with 2 lines (90 fields) created."})))
      << monthly.console;
  std::map<std::string, std::string> files = Files(dir);
  EXPECT_EQ(files.at("EXP06_24.csv"), CrLf({kCodeLine, Line("30.06.2024", "23:55")}));
  EXPECT_EQ(DataLines(files.at("EXP06_24.csv")) + DataLines(files.at("EXP07_24.csv")),
            DataLines(single_files.at("EXP06_24.csv")));
  EXPECT_EQ(files.at("result.csv"), single_files.at("result.csv"));
  EXPECT_EQ(files.at("default.csv"), single_files.at("default.csv"));
}

// A month's file whose name is no file to replace is refused when its month
// first appears, before its first line: the run ends there, and nothing of
// the merge is committed (the intermediate files were, before the merge).
TEST(MonthlyWswin, AMonthNameThatCannotBeReplacedEndsTheRunBeforeItsFirstLine) {
  enum class Entry { kDirectory, kFifo, kLinkToAnExport };
  struct Case {
    const char* what;
    Entry entry;
  };
  const Case cases[] = {
      {"a directory", Entry::kDirectory},
#ifndef _WIN32
      {"a FIFO", Entry::kFifo},
      {"a link to an export", Entry::kLinkToAnExport},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteThreeMonths(dir);
    fs::create_directories(dir.path() + "out");
    const std::string path = dir.path() + Native("out/EXP07_24.csv");
    testing::TestPlatform platform;
    std::string notice = "warning: ";
    switch (c.entry) {
      case Entry::kDirectory: {
        fs::create_directory(path);
#ifdef _WIN32
        const int error = 267;  // ERROR_DIRECTORY
#else
        const int error = EISDIR;
#endif
        notice += "cannot write " + path + ": " + platform.DescribeError(error) + " (error " +
                  std::to_string(error) + ")";
        break;
      }
      case Entry::kFifo:
#ifndef _WIN32
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        notice += "cannot write " + path + ": " + platform.DescribeError(EOPNOTSUPP) + " (error " +
                  std::to_string(EOPNOTSUPP) + ")";
#endif
        break;
      case Entry::kLinkToAnExport:
        fs::create_symlink("../in/202407A.CSV", path);
        notice += path +
                  " is, or leads to, a file that this run reads or writes (an export, an "
                  "intermediate file or the lock file): remove it, or choose another output "
                  "folder";
        break;
    }
    const auto before = dir.Snapshot();
    testing::RunResult result = RunMerge(dir, {"-wswin", "-monthly"}, platform);
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.console,
              Console(dir, "create CSV, create WSWin-CSV per month",
                      "8/5 lines with 0 errors in 3 files", {"Cannot write file " + path + "!\a"}));
    EXPECT_EQ(result.notices, CrLf({notice}));
    // Only the intermediate files and the lock are new; no temporary file
    // is left, and the entry at the month's name is as it was.
    EXPECT_EQ(dir.Names("out"),
              (Names{"EXP07_24.csv", "allsensors.csv", "default.csv", "tornquil.lock"}));
    auto after = dir.Snapshot();
    for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
  }
}

// The output CSV named like a month's file: refused when that month
// appears, as the single WSWin file's name is.
TEST(MonthlyWswin, AMonthNamedLikeTheOutputCsvIsRefused) {
  TempDir dir;
  WriteThreeMonths(dir);
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess(
      {dir.Subdirectory("in"), out + "EXP07_24.csv", "-wswin", "-monthly"}, platform);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"merging all files", "Cannot write file " + out + "EXP07_24.csv!\a"})))
      << result.console;
  EXPECT_EQ(result.notices, CrLf({"warning: " + out +
                                  "EXP07_24.csv is the name of the combined CSV too: give the "
                                  "combined CSV another name"}));
  EXPECT_EQ(dir.Names("out"), (Names{"allsensors.csv", "default.csv", "tornquil.lock"}));
}

// A full disk at the second month's file, as it is made or at its first or a
// later line: the run ends with the failure, no WSWin file and no combined
// CSV is committed, and no temporary file is left. The intermediate files,
// committed before the merge, stay.
TEST(MonthlyWswin, AFullDiskAtTheSecondMonthCommitsNothingOfTheMerge) {
  struct Case {
    const char* what;
    testing::Fault fault;
    bool cannot_write;  // "Cannot write file" and 5, else the I/O error line
  };
  const Case cases[] = {
      {"its creation",
       {.operation = Operation::kCreate, .file = "EXP07_24.csv", .error = ENOSPC},
       true},
      {"its code line",
       {.operation = Operation::kWrite, .file = "EXP07_24.csv", .nth = 1, .error = ENOSPC},
       false},
      {"its second line",
       {.operation = Operation::kWrite, .file = "EXP07_24.csv", .nth = 3, .error = ENOSPC},
       false},
      {"June coming back, as its file is opened again",
       {.operation = Operation::kCreate, .file = "EXP06_24.csv", .nth = 2, .error = ENOSPC},
       false},
      {"June coming back, at its line",
       {.operation = Operation::kWrite, .file = "EXP06_24.csv", .nth = 4, .error = ENOSPC},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteThreeMonths(dir);
    // A record of June after August: June's file is opened again for it.
    WriteExport(dir, {"2024/6/29 0:00"}, "202409");
    testing::FaultPlatform platform;
    platform.faults = {c.fault};
    testing::RunResult result = RunMerge(dir, {"-wswin", "-monthly"}, platform);
    const std::string path = dir.path() + Native("out/") + c.fault.file;
    EXPECT_EQ(result.exit_code, c.cannot_write ? 5 : ENOSPC);
    EXPECT_TRUE(
        result.console.ends_with(CrLf({c.cannot_write ? "Cannot write file " + path + "!\a"
                                                      : testing::IoErrorLine(path, ENOSPC)})))
        << result.console;
    EXPECT_EQ(dir.Names("out"), (Names{"allsensors.csv", "default.csv", "tornquil.lock"}));
  }
}

}  // namespace
}  // namespace tornquil
