// What a run ignores or cannot use, it says on standard error, one
// "warning: " line each: arguments it passes over, a folder without main
// export files, older-export files beside all-sensors files, and WSWin lines
// without a date. The console report and every file stay as a run without
// the cause (or as the run itself, where nothing else differs) writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "support/test_platform.h"
#include "text/numbers.h"

namespace tornquil {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::TempDir;

const std::string kMainHeader = "Time,Indoor(C),";

void WriteMainExport(const TempDir& dir, const std::string& name = "in/202406A.CSV") {
  dir.Write(name, CrLf({kMainHeader, "2024/6/1 0:00,21.0", "2024/6/1 0:05,21.1"}));
}

// Every file below `sub` of `dir` (one level), by name.
std::map<std::string, std::string> Files(const TempDir& dir, const std::string& sub) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir.path() + sub)) return files;
  for (const auto& entry : fs::directory_iterator(dir.path() + sub)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    files[name] = dir.Read(sub + "/" + name);
  }
  return files;
}

std::string ReadSource(const std::string& relative) {
  std::ifstream file(fs::path(TORNQUIL_SOURCE_DIR) / relative, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The first `count` lines (CR LF each) of `bytes`.
std::vector<std::string> FirstLines(const std::string& bytes, int count) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (static_cast<int>(lines.size()) < count) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

const char kNoSwitchTail[] =
    " is no switch and is ignored; the switches are -wswin, -monthly, -csv, -empty, -debug, "
    "-ansi and -ascii";
const char kThirdArgumentTail[] =
    " is ignored: it is no switch (those begin with \"-\"), and an output folder or file must "
    "be argument 2, right after the input folder";

// Which arguments draw a notice: an output path as argument 2 and the seven
// switches in any letter case never do, nor -monthly beside -wswin; without
// -wswin, -monthly does nothing and says so once.
TEST(IgnoredArgumentNotices, NameEachArgumentTheRunPassesOver) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {{"in/"}, {}},
      {{"in/", "out/", "-WSWin", "-csv", "-Empty", "-debug", "-ansi", "-ascii"}, {}},
      {{"in/", "-MONTHLY", "-csv", "-wswin", "-monthly"}, {}},
      {{"in/", "out/", "-csv", "-Monthly", "-monthly"},
       {"argument 4 \"-Monthly\" does nothing without -wswin: it writes the WSWin import file as "
        "one file per month, and only -wswin writes that file"}},
      {{"in/", "-monthly", "-wswn"},
       {"argument 3 \"-wswn\"" + std::string(kNoSwitchTail),
        "argument 2 \"-monthly\" does nothing without -wswin: it writes the WSWin import file as "
        "one file per month, and only -wswin writes that file"}},
      {{"in/", "out"}, {}},
      {{"in/", "-wswn"}, {"argument 2 \"-wswn\"" + std::string(kNoSwitchTail)}},
      {{"in/", "out/", "--csv", "-csv2", "-"},
       {"argument 3 \"--csv\" is no switch and is ignored; to ask for that switch, write -csv",
        "argument 4 \"-csv2\"" + std::string(kNoSwitchTail),
        "argument 5 \"-\"" + std::string(kNoSwitchTail)}},
      {{"in/", "-wswin", "myout/"}, {"argument 3 \"myout/\"" + std::string(kThirdArgumentTail)}},
      {{"in/", "out/", "/csv", ""},
       {"argument 3 \"/csv\" is no switch and is ignored; to ask for that switch, write -csv",
        "argument 4 \"\"" + std::string(kThirdArgumentTail)}},
      // A switch written the Windows or long-option way is no output path,
      // as argument 2 too; a word that only begins like one is.
      {{"in/", "/WSWin"},
       {"argument 2 \"/WSWin\" is no switch and is ignored; to ask for that switch, write "
        "-wswin"}},
      {{"in/", "--monthly", "out/"},
       {"argument 2 \"--monthly\" is no switch and is ignored; to ask for that switch, write "
        "-monthly",
        "argument 3 \"out/\"" + std::string(kThirdArgumentTail)}},
      {{"in/", "/wswin2"}, {}},
      {{"in/", "/"}, {}},
      {{"in/", "/-csv"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IgnoredArgumentNotices(c.args), c.notices) << c.args.size();
  }
}

// A whole run with a misspelt switch and a stray folder: the notices come on
// standard error, and the console and every file are those of the run without
// the two words.
TEST(SaidNotices, IgnoredArgumentsAreNamedAndChangeNothing) {
  TempDir dir;
  WriteMainExport(dir);
  dir.Write("in/202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"}));
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");

  testing::TestPlatform platform;
  testing::RunResult plain = testing::RunInProcess({in, out + "r.csv", "-csv"}, platform);
  const std::map<std::string, std::string> plain_files = Files(dir, "out");
  fs::remove_all(dir.path() + "out");
  testing::RunResult stray =
      testing::RunInProcess({in, out + "r.csv", "-wswn", "-csv", "myout/"}, platform);

  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(stray.exit_code, 0);
  EXPECT_EQ(plain.notices, "");
  EXPECT_EQ(stray.notices,
            CrLf({"warning: argument 3 \"-wswn\"" + std::string(kNoSwitchTail),
                  "warning: argument 5 \"myout/\"" + std::string(kThirdArgumentTail)}));
  EXPECT_EQ(stray.console, plain.console);
  EXPECT_EQ(Files(dir, "out"), plain_files);
  EXPECT_FALSE(fs::exists(dir.path() + "myout"));
}

// No main export file in the input directory: the notice says so before the
// fatal line, and names one found a folder down. The run ends as before.
TEST(SaidNotices, AFolderWithoutMainExportFilesIsExplained) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // below in/; a trailing "/" makes a folder
    std::string notice;              // after "warning: " and the input directory
  };
  const std::string none =
      ": there is nothing to convert; copy the station's files into that folder, or give the "
      "folder that holds them";
  const std::string nothing_here =
      "no file named like a monthly main export (2??????.CSV, such as 202405A.CSV) is in ";
  const std::vector<Case> cases = {
      {"empty folder", {"sd/"}, nothing_here + "{in}" + none},
      {"three levels down",
       {"sd/WEATHER/2024/202405A.CSV"},
       nothing_here + "{in}: there is nothing to convert; {in}sd{/}WEATHER{/}2024{/}202405A.CSV "
                      "is one, but subfolders are not searched: give {in}sd{/}WEATHER{/}2024{/} "
                      "as the input folder"},
      {"four levels down", {"sd/WEATHER/2024/05/202405A.CSV"}, nothing_here + "{in}" + none},
      {"the shallowest first",
       {"a/b/c/202401A.CSV", "a/b/202402A.CSV", "z/y/202403A.CSV"},
       nothing_here + "{in}: there is nothing to convert; {in}a{/}b{/}202402A.CSV is one, but "
                      "subfolders are not searched: give {in}a{/}b{/} as the input folder"},
      {"name order within a level",
       {"b/a/202402A.CSV", "a/z/202401A.CSV", "a/notes.txt"},
       nothing_here + "{in}: there is nothing to convert; {in}a{/}z{/}202401A.CSV is one, but "
                      "subfolders are not searched: give {in}a{/}z{/} as the input folder"},
      {"older channel files only", {"2018CH1A.CSV", "2021SM1A.CSV"}, nothing_here + "{in}" + none},
      {"one level down",
       {"2024/202405A.CSV", "2024/202406A.CSV", "2023/202312A.CSV", "notes/readme.txt"},
       nothing_here + "{in}: there is nothing to convert; {in}2023{/}202312A.CSV is one, but "
                      "subfolders are not searched: give {in}2023{/} as the input folder"},
      {"empty main files",
       {"202405A.CSV", "202406A.CSV"},
       "the main export files (2??????.CSV) in {in} hold no line: there is nothing to convert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& file : c.files) {
      if (file.ends_with('/')) {
        fs::create_directories(dir.path() + "in/" + file);
      } else {
        dir.Write("in/" + file, c.files.front() == "202405A.CSV" ? ""
                                : file.find("CH") != std::string::npos
                                    ? CrLf({"Time,T,D,H,Hu", "2018/4/14 10:00,5.0,1.0,5.0,70"})
                                    : CrLf({kMainHeader, "2024/6/1 0:00,21.0"}));
      }
    }
    fs::create_directories(dir.path() + "in");
    const std::string in = dir.Subdirectory("in");
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result = testing::RunInProcess({in, out + "r.csv"}, platform);

    const std::string delimiter(1, platform.Paths().appended_delimiter);
    std::string notice = ReplaceAll(ReplaceAll(c.notice, "{in}", in), "{/}", delimiter);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.notices, CrLf({"warning: " + notice}));
    EXPECT_TRUE(result.console.ends_with(
        CrLf({"r/w 0/0 lines with 0 errors in 0 files to " + out + "default.csv",
              "Cannot open file " + out + "default.csv!\a"})))
        << result.console;
    EXPECT_EQ(Files(dir, "out"), (std::map<std::string, std::string>{{"tornquil.lock", ""}}));
  }
}

// A folder that mixes an older export with a newer one: the older files are
// not read, as before, and the notice counts them.
TEST(SaidNotices, OlderExportFilesBesideAllSensorsFilesAreCounted) {
  TempDir mixed, newer;
  for (const TempDir* dir : {&mixed, &newer}) {
    WriteMainExport(*dir);
    dir->Write("in/202406Allsensors_A.CSV", CrLf({"Time,CH1", "2024/6/1 0:00,5.0"}));
  }
  mixed.Write("in/201804A.CSV", CrLf({kMainHeader, "2018/4/14 10:00,20.0"}));
  newer.Write("in/201804A.CSV", CrLf({kMainHeader, "2018/4/14 10:00,20.0"}));
  mixed.Write("in/201804Sensor-A.CSV", CrLf({"Time,s", "2018/4/14 10:00,1"}));
  mixed.Write("in/2018CH1A.CSV", CrLf({"Time,T,D,H,Hu", "2018/4/14 10:00,5.0,1.0,5.0,70"}));
  mixed.Write("in/2018SM2A.CSV", CrLf({"Time,M", "2018/4/14 10:00,40"}));

  testing::TestPlatform platform;
  const std::string in = mixed.Subdirectory("in");
  testing::RunResult result =
      testing::RunInProcess({in, mixed.Subdirectory("out") + "r.csv"}, platform);
  testing::RunResult reference = testing::RunInProcess(
      {newer.Subdirectory("in"), newer.Subdirectory("out") + "r.csv"}, platform);

  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.notices,
            CrLf({"warning: 3 files of an older export (Sensor, CH and SM files) in " + in +
                  " were passed over: the folder also holds all-sensors files "
                  "(2?????Allsensors_?.CSV), and then only those give extra-sensor values, so "
                  "the older months' records get none; convert the older months from a folder "
                  "of their own"}));
  // Without the older export's files, its month is one without an
  // all-sensors file.
  EXPECT_EQ(reference.notices,
            CrLf({"warning: 1 main file in " + newer.Subdirectory("in") +
                  " has no all-sensors file of its month (such as 201804Allsensors_A.CSV for "
                  "201804A.CSV): 201804A.CSV; its records get no extra-sensor values; copy the "
                  "missing files from the station's card into the folder too"}));
  EXPECT_EQ(result.console, ReplaceAll(reference.console, newer.path(), mixed.path()));
  EXPECT_EQ(Files(mixed, "out"), Files(newer, "out"));
}

// The real folder that mixes the exports of 2018, 2020 and 2022.
TEST(SaidNotices, OlderExportFilesOfARealFolderAreCounted) {
  const std::string real = testing::RealFixturesDirectory();
  if (real.empty()) GTEST_SKIP() << "no real exports beside the repository";
  const fs::path source = fs::path(real) / "jeamy-ecowitt-nextjs15" / "DNT";
  if (!fs::is_directory(source)) GTEST_SKIP() << "no mixed real export";
  TempDir dir;
  fs::create_directories(dir.path() + "in");
  for (const auto& file : fs::directory_iterator(source)) {
    fs::copy_file(file.path(), dir.path() + "in/" + file.path().filename().string());
  }
  const std::string in = dir.Subdirectory("in");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({in, dir.Subdirectory("out") + "r.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  const std::string header_differs = " differs from that of 201804A.CSV, which " +
                                     dir.Subdirectory("out") +
                                     "default.csv keeps for all its lines";
  EXPECT_EQ(result.notices,
            CrLf({"warning: the header line of 202011B.CSV" + header_differs,
                  "warning: the header line of 202206A.CSV" + header_differs,
                  "warning: 7 files of an older export (Sensor, CH and SM files) in " + in +
                      " were passed over: the folder also holds all-sensors files "
                      "(2?????Allsensors_?.CSV), and then only those give extra-sensor values, so "
                      "the older months' records get none; convert the older months from a "
                      "folder of their own",
                  // The older months' records, without extra-sensor values.
                  "warning: no WSWin layout for records of 21 fields: WSWin values taken by "
                  "column name, 11 of 35 found"}));
}

// Main records whose first field is no date get WSWin lines with empty date
// and time columns, as before; one notice counts them and names the combined
// CSV's line of the first.
TEST(SaidNotices, WswinLinesWithoutADateAreCounted) {
  const std::vector<std::string> main = FirstLines(ReadSource("examples/export/202405A.CSV"), 6);
  const std::vector<std::string> extra =
      FirstLines(ReadSource("examples/export/202405Allsensors_A.CSV"), 6);
  ASSERT_EQ(main.size(), 6u);
  ASSERT_EQ(extra.size(), 6u);
  auto with_first_field = [](std::string line, const std::string& field) {
    return field + line.substr(line.find(','));
  };
  struct Case {
    std::map<int, std::string> first_fields;  // main line index -> its new first field
    std::string notice;                       // after the WSWin path
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{3, "hello"}},
       " has no date and time, so WSWin cannot place it: its record's first field is no date "
       "(line 4 of {out}r.csv)"},
      {{{2, "2024/13/45 99:99"}, {3, "hello"}, {5, ""}},
       " have no date and time, so WSWin cannot place them: their records' first field is no "
       "date (the first is line 3 of {out}r.csv)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    TempDir dir;
    std::vector<std::string> lines = main;
    for (const auto& [index, field] : c.first_fields) {
      lines[index] = with_first_field(lines[index], field);
    }
    dir.Write("in/202405A.CSV", JoinCrLf(lines));
    dir.Write("in/202405Allsensors_A.CSV", JoinCrLf(extra));
    const std::string out = dir.Subdirectory("out");
    testing::TestPlatform platform;
    testing::RunResult result =
        testing::RunInProcess({dir.Subdirectory("in"), out + "r.csv", "-wswin"}, platform);
    EXPECT_EQ(result.exit_code, 0);
    const std::string count = std::to_string(c.first_fields.size());
    const std::string lines_of = c.first_fields.size() == 1 ? " line of " : " lines of ";
    // A record without a date joins no extra-sensor record: its WSWin values
    // are taken by column name, which the first notice says.
    EXPECT_EQ(result.notices,
              c.notice.empty()
                  ? ""
                  : CrLf({"warning: no WSWin layout for records of 21 fields: WSWin values taken "
                          "by column name, 11 of 35 found",
                          "warning: " + count + lines_of + out + "EXP05_24.csv" +
                              ReplaceAll(c.notice, "{out}", out)}));
    // The WSWin lines are written as before: empty date and time columns.
    const std::vector<std::string> wswin =
        FirstLines(dir.Read("out/EXP05_24.csv"), static_cast<int>(main.size()));
    ASSERT_EQ(wswin.size(), main.size());
    for (int index = 1; index < static_cast<int>(main.size()); ++index) {
      EXPECT_EQ(wswin[index].starts_with(";;"), c.first_fields.count(index) == 1) << wswin[index];
    }
  }
}

}  // namespace
}  // namespace tornquil
