// Whole runs on fixture directories: every console line and every output
// file, byte for byte, both in-process and through the built executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

const char kCelsius[] = "\xE2\x84\x83";

// Two months of main and all-sensors records with the same times.
void WriteTwoMonths(const TempDir& dir) {
  std::string main_header =
      std::string("Time,Indoor Temperature(") + kCelsius + "),Wind(km/h),\r\n";
  std::string extra_header =
      std::string("Time,CH1 Temperature(") + kCelsius + "),CH1 Humidity(%),\r\n";
  dir.Write("in/202401A.CSV",
            main_header + "2024/1/31 23:50,21.5,3.2\r\n2024/1/31 23:55,21.4,--\r\n");
  dir.Write("in/202402A.CSV", main_header + "2024/2/1 0:00,21.3,4.0\r\n");
  dir.Write("in/202401Allsensors_A.CSV",
            extra_header + "2024/1/31 23:50,5.1,80\r\n2024/1/31 23:55,5.0,81\r\n");
  dir.Write("in/202402Allsensors_A.CSV", extra_header + "2024/2/1 0:00,4.9,82\r\n");
}

// The main header, then the all-sensors header from its first comma: both
// without the trailing comma that collection drops.
std::string CombinedHeader() {
  return std::string("Time,Indoor Temperature(") + kCelsius + "),Wind(km/h),CH1 Temperature(" +
         kCelsius + "),CH1 Humidity(%)";
}

TEST(EndToEnd, TwoMonthsOfNewExportsWithWswin) {
  TempDir dir;
  WriteTwoMonths(dir);
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");
  std::string expected_console = CrLf(
      {"", "Talvoren Tornquil v0.7Beta1", "",
       "gathering all files in " + in + " and merge them to " + out, "create CSV, create WSWin-CSV",
       "copy all files together",
       "r/w 5/3 lines with 0 errors in 2 files to " + out + "default.csv",
       "r/w 5/3 lines with 0 errors in 2 files to " + out + "allsensors.csv", "merging all files",
       "unknown format - fields: 5 ", "unknown format - fields: 5 ", "unknown format - fields: 5 ",
       "Wrote 4 lines with 5 fields to " + out + "result.csv with 0 errors.",
       "WSWin-File " + out + "EXP01_24.csv with 1 lines (5 fields) created."});
  std::string expected_csv =
      CrLf({CombinedHeader(), "2024/1/31 23:50,21.5,3.2,5.1,80", "2024/1/31 23:55,21.4,--,5.0,81",
            "2024/2/1 0:00,21.3,4.0,4.9,82"});
  std::string expected_default =
      CrLf({std::string("Time,Indoor Temperature(") + kCelsius + "),Wind(km/h)",
            "2024/1/31 23:50,21.5,3.2", "2024/1/31 23:55,21.4,--", "2024/2/1 0:00,21.3,4.0"});

  testing::TestPlatform platform;
  testing::RunResult in_process =
      testing::RunInProcess({in, out + "result.csv", "-wswin"}, platform);
  EXPECT_EQ(in_process.exit_code, 0);
  EXPECT_EQ(in_process.console, expected_console);
  EXPECT_EQ(dir.Read("out/result.csv"), expected_csv);
  EXPECT_EQ(dir.Read("out/default.csv"), expected_default);
  EXPECT_EQ(dir.Read("out/EXP01_24.csv"),
            CrLf({";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;"
                  "6;22;7;23;8;24;29;30;31;32;25;26;27;28;13;14;15;16"}));

  std::filesystem::remove_all(dir.path() + "out");
  testing::RunResult executable = testing::RunExecutable({in, out + "result.csv", "-wswin"});
  EXPECT_EQ(executable.exit_code, 0);
  EXPECT_EQ(executable.console, expected_console);
  EXPECT_EQ(dir.Read("out/result.csv"), expected_csv);
}

#ifndef _WIN32
// A stray ALLSENSORS.CSV in the output folder, beside the allsensors.csv the
// run collects (two files where names keep their letter case): the combined
// header takes its extra-sensor names from the file the merge reads, so the
// WSWin file, which follows those names, keeps every value in its column.
TEST(EndToEnd, AStrayAllsensorsFileInOtherLetterCaseNamesNoColumn) {
  TempDir dir;
  WriteTwoMonths(dir);
  const std::string in = dir.Subdirectory("in");
  const std::string out = dir.Subdirectory("out");
  const std::vector<std::string> args = {in, out + "result.csv", "-wswin"};
  testing::TestPlatform platform;
  const testing::RunResult without_stray = testing::RunInProcess(args, platform);
  ASSERT_EQ(without_stray.exit_code, 0);
  std::map<std::string, std::string> written;
  for (const std::string& name : dir.Names("out")) written[name] = dir.Read("out/" + name);
  ASSERT_EQ(written["result.csv"].substr(0, CombinedHeader().size() + 2), CrLf({CombinedHeader()}));

  std::filesystem::remove_all(dir.path() + "out");
  const std::string stray =
      std::string("Time,CH1 Humidity(%),CH1 Temperature(") + kCelsius + ")\r\n";
  dir.Write("out/ALLSENSORS.CSV", stray);
  const testing::RunResult result = testing::RunInProcess(args, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, without_stray.console);
  EXPECT_EQ(result.notices, without_stray.notices);
  written["ALLSENSORS.CSV"] = stray;
  std::map<std::string, std::string> found;
  for (const std::string& name : dir.Names("out")) found[name] = dir.Read("out/" + name);
  EXPECT_EQ(found, written);
}
#endif

// Without main records there is nothing to merge: the run ends right after
// collecting them, before the steps of older exports would leave empty
// Sensor.csv, Sensor1.csv and allsensors.csv files behind.
TEST(EndToEnd, MissingDefaultCsvEndsWithExitTwoBeforeTheOlderExportSteps) {
  TempDir dir;
  dir.Write("in/2024CH1A.CSV", "Time,T,D,H,Hu\r\n2024/6/1 0:00,1,2,3,4\r\n");
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out, "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console,
            CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
                  "gathering all files in " + in + " and merge them to " + out,
                  "create CSV, create WSWin-CSV", "copy all files together",
                  "r/w 0/0 lines with 0 errors in 0 files to " + out + "default.csv",
                  "Cannot open file " + out + "default.csv!\a"}));
  // A folder with channel files alone: the notice says what is missing.
  EXPECT_EQ(result.notices,
            CrLf({"warning: no file named like a monthly main export (2??????.CSV, such as "
                  "202405A.CSV) is in " +
                  in +
                  ": there is nothing to convert; copy the station's files into that folder, or "
                  "give the folder that holds them"}));
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "out")) {
    written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, std::set<std::string>{"tornquil.lock"});
  EXPECT_EQ(dir.Read("out/tornquil.lock"), "");
}

TEST(EndToEnd, SpreadsheetFormWithoutMarkersAndDebugLines) {
  TempDir dir;
  std::string main_header = std::string("Time,Temp(") + kCelsius + "),Wind(km/h),\r\n";
  dir.Write("in/202401A.CSV", main_header +
                                  "2024/1/31 23:50,21.5,--\r\n2024/1/31 23:50,21.6,1.0\r\n"
                                  "2024/1/31 23:55,21.4,---.-\r\n");
  dir.Write("in/202402A.CSV", main_header + "2024/2/1 0:00,20.0,2.5\r\n");
  dir.Write("in/202401Allsensors_A.CSV",
            std::string("Time,CH1 Temperature(") + kCelsius +
                "),\r\n2024/1/31 23:50,5.1\r\n2024/1/31 23:52,5.0\r\n2024/1/31 23:55,4.9\r\n");
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({in, out + "x.csv", "-CSV", "-empty", "-Debug"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.console,
      CrLf({"", "Talvoren Tornquil v0.7Beta1", "",
            "gathering all files in " + in + " and merge them to " + out,
            "create CSV (with semicolon), empty \"--\" fields, Debug on", "copy all files together",
            "202401A.CSV line 3 has same time as predecessor: 2024/1/31 23:50; ignored",
            "r/w 6/3 lines with 1 errors in 2 files to " + out + "default.csv",
            "r/w 4/3 lines with 0 errors in 1 files to " + out + "allsensors.csv",
            "merging all files", "4 *2024/2/1 0:00;* --> **",
            "Wrote 4 lines with 4 fields to " + out + "x.csv with 1 errors."}));
  EXPECT_EQ(
      dir.Read("out/x.csv"),
      CrLf({std::string("Time;Temp(") + kCelsius + ");Wind(km/h);CH1 Temperature(" + kCelsius + ")",
            "2024/1/31 23:50;21,5;;5,1", "2024/1/31 23:55;21,4;;4,9", "2024/2/1 0:00;20,0;2,5"}));
}

// A default.csv without a single line gives no header to build the output
// from: the run says so and ends with 2 instead of reporting a file it never
// wrote.
TEST(EndToEnd, DefaultCsvWithoutAnyLineEndsWithExitTwo) {
  TempDir dir;
  dir.Write("in/notes.txt", "no export file");
  dir.Write("out/default.csv", "");
  std::filesystem::create_directories(dir.path() + "in");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "x.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"merging all files", "No line in file " + out + "default.csv - nothing written!\a"})))
      << result.console;
  EXPECT_EQ(result.notices, CrLf({"warning: " + out +
                                  "default.csv is left from an earlier run and takes part in "
                                  "this one: this run found no input for it"}));
  EXPECT_FALSE(dir.Exists("out/x.csv"));
  EXPECT_FALSE(dir.Exists("out/240615175003-WSWinImport.csv"));
}

std::size_t LineCount(const std::string& bytes) {
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

bool IsMainExportName(const std::string& name) {
  return name.size() == 11 && name[0] == '2' && name.compare(7, 4, ".CSV") == 0 &&
         name.find_first_not_of("0123456789", 0) >= 6;
}

// Every real export directory with main records converts: exit 0, the
// combined CSV and the WSWin file written. Rejected lines and mismatches are
// the data's own. A directory of channel files alone has nothing to merge.
TEST(EndToEnd, RealExportsConvert) {
  std::string real = testing::RealFixturesDirectory();
  if (real.empty()) GTEST_SKIP() << "no real exports beside the repository";
  int converted = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(real)) {
    if (!entry.is_directory()) continue;
    bool has_export = false, has_main = false;
    for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
      if (file.path().extension() == ".CSV") has_export = true;
      if (IsMainExportName(file.path().filename().string())) has_main = true;
    }
    if (!has_export) continue;
    TempDir dir;
    std::string in = (entry.path() / "").string();
    std::string out = dir.Subdirectory("out");
    testing::RunResult result = testing::RunExecutable({in, out + "combined.csv", "-wswin"});
    if (!has_main) {
      EXPECT_EQ(result.exit_code, 2) << in;
      EXPECT_TRUE(result.console.ends_with("\r\nCannot open file " + out + "default.csv!\a\r\n"))
          << result.console;
      continue;
    }
    ++converted;
    EXPECT_EQ(result.exit_code, 0) << in << "\n" << result.console;
    EXPECT_NE(result.console.find("\r\nWrote "), std::string::npos) << in;
    EXPECT_TRUE(dir.Exists("out/combined.csv")) << in;
    std::size_t wswin = result.console.find("\r\nWSWin-File " + out);
    ASSERT_NE(wswin, std::string::npos) << in;
    std::string name = result.console.substr(wswin + 13 + out.size());
    name = name.substr(0, name.find(' '));
    EXPECT_TRUE(dir.Exists("out/" + name)) << in << " " << name;
    // Every record of the consoles, with or without its extra values, has
    // its WSWin line: by its layout or by its column names.
    EXPECT_EQ(result.console.find("unknown format"), std::string::npos) << result.console;
    EXPECT_EQ(LineCount(dir.Read("out/" + name)), LineCount(dir.Read("out/combined.csv"))) << in;
  }
  EXPECT_GE(converted, 2);
}

// Leaf wetness in an English all-sensors header, spelt after the pattern of
// the channels beside it ("WN35 CH1") or in full ("Leaf Wetness CH2"): the
// WSWin values taken by column name include both channels (divided by 6.6,
// as leaf wetness in percent always is).
TEST(EndToEnd, EnglishLeafWetnessHeadingsFeedTheWswinColumns) {
  TempDir dir;
  dir.Write("in/202406A.CSV", CrLf({"Time,Outdoor Temperature(\xE2\x84\x83),Outdoor Humidity(%)",
                                    "2024/6/1 0:00,20.5,60"}));
  dir.Write("in/202406Allsensors_A.CSV",
            CrLf({"Time,CH1 Temperature(\xE2\x84\x83),WN35 CH1(%),Leaf Wetness CH2(%),"
                  "SoilMoisture CH1(%)",
                  "2024/6/1 0:00,18.0,33,66,40"}));
  const std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "r.csv", "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.notices, CrLf({"warning: no WSWin layout for records of 7 fields: WSWin values "
                                  "taken by column name, 6 of 35 found"}));
  EXPECT_EQ(dir.Read("out/EXP06_24.csv"),
            CrLf({";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;6;22;7;23;8;24;29;30;31;32;"
                  "25;26;27;28;13;14;15;16",
                  "01.06.2024;00:00;;;;20,5;60;;;;;;;18,0;;;;;;;;;;;;40;;;;5,0;10,0;;;;;;"}));
}

}  // namespace
}  // namespace tornquil
