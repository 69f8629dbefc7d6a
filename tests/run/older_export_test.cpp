// Whole runs on older exports: per-channel CH and SM files instead of
// all-sensors files, with and without Sensor- files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;

// `count` empty fields joined by commas.
std::string EmptyFields(int count) {
  return std::string(count - 1, ',');
}

// The all-sensors part of a rebuilt record (without its time field): eight
// temperature channels, the eight Sensor1 fields and the 31 Sensor fields.
std::string RebuiltExtra(const std::string& channel1, const std::string& soil1) {
  std::string extra = "," + channel1;
  for (int channel = 2; channel <= 8; ++channel) extra += "," + EmptyFields(4);
  extra += "," + EmptyFields(8);
  extra += "," + std::string(7, ',') + soil1 + std::string(23, ',');
  return extra;
}

TEST(OlderExport, ChannelFilesAreMergedIntoTheCombinedRecords) {
  TempDir dir;
  dir.Write("in/201804A.CSV",
            "Time,Indoor Temperature(\xE2\x84\x83),\r\n2018/4/14 10:00,21.0\r\n"
            "2018/4/14 10:05,21.1\r\n2018/4/14 10:10,21.2\r\n");
  dir.Write("in/2018CH1A.CSV",
            "Time,Temperature(\xE2\x84\x83),Dewpoint(\xE2\x84\x83),HeatIndex(\xE2\x84\x83),"
            "Humidity(%)\r\n2018/4/14 10:05,5.0,1.0,5.0,70\r\n2018/4/14 10:10,5.1,1.1,5.1,71\r\n");
  dir.Write("in/2018SM1A.CSV",
            "Time,Soil Moisture(%)\r\n2018/4/14 10:00,40\r\n2018/4/14 10:10,41\r\n");
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");

  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "all.csv", "-debug"}, platform);
  EXPECT_EQ(result.exit_code, 0);

  std::string collected;
  auto report = [&](const std::string& counts, const std::string& target) {
    collected += CrLf({"r/w " + counts + " to " + out + target});
  };
  report("4/3 lines with 0 errors in 1 files", "default.csv");
  report("0/0 lines with 0 errors in 0 files", "allsensors.csv");
  report("0/0 lines with 0 errors in 0 files", "Sensor.csv");
  report("0/0 lines with 0 errors in 0 files", "Sensor1.csv");
  report("3/2 lines with 0 errors in 1 files", "tempsensor1.csv");
  report("3/2 lines with 0 errors in 1 files", "soilsensor1.csv");
  for (char n = '2'; n <= '8'; ++n) {
    report("0/0 lines with 0 errors in 0 files", std::string("tempsensor") + n + ".csv");
    report("0/0 lines with 0 errors in 0 files", std::string("soilsensor") + n + ".csv");
  }
  collected += CrLf(
      {"merging all files", "Wrote 4 lines with 73 fields to " + out + "all.csv with 0 errors."});
  ASSERT_GE(result.console.size(), collected.size());
  EXPECT_EQ(result.console.substr(result.console.size() - collected.size()), collected);

  std::string output = dir.Read("out/all.csv");
  std::string records = output.substr(output.find("\r\n") + 2);
  EXPECT_EQ(records, CrLf({"2018/4/14 10:00,21.0" + RebuiltExtra(EmptyFields(4), "40"),
                           "2018/4/14 10:05,21.1" + RebuiltExtra("5.0,1.0,5.0,70", ""),
                           "2018/4/14 10:10,21.2" + RebuiltExtra("5.1,1.1,5.1,71", "41")}));

  std::string allsensors = dir.Read("out/allsensors.csv");
  std::string header = allsensors.substr(0, allsensors.find("\r\n"));
  // The rebuilt all-sensors header names the extra fields of the combined header.
  EXPECT_EQ(output.substr(0, output.find("\r\n")),
            "Time,Indoor Temperature(\xE2\x84\x83)" + header.substr(header.find(',')));
  EXPECT_EQ(header.substr(0, header.find(",CH2 ")),
            "Time,Temperature(\xE2\x84\x83),Dewpoint(\xE2\x84\x83),HeatIndex(\xE2\x84\x83),"
            "Humidity(%)");
  EXPECT_NE(header.find(",CH8 temperature,CH8 dew point,CH8 Heatindex,CH8 Humidity,CH1 WN35 (%),"),
            std::string::npos);
}

TEST(OlderExport, SensorFilesSkipTheSoilMerge) {
  TempDir dir;
  dir.Write("in/201804A.CSV", "Time,a,\r\n2018/4/14 10:00,1\r\n");
  std::string sensor_header = "Time";
  std::string sensor_values;
  for (int field = 2; field <= 32; ++field) {
    sensor_header += ",s" + std::to_string(field);
    sensor_values += "," + std::to_string(field);
  }
  dir.Write("in/201804Sensor-A.CSV",
            sensor_header + ",\r\n2018/4/14 10:00" + sensor_values + "\r\n");
  dir.Write("in/2018SM1A.CSV", "Time,Soil Moisture(%)\r\n2018/4/14 10:00,99\r\n");
  std::string out = dir.Subdirectory("out");

  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out + "all.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  // The Sensor file's own values follow the channels and the empty Sensor1 fields.
  std::string output = dir.Read("out/all.csv");
  std::string records = output.substr(output.find("\r\n") + 2);
  EXPECT_EQ(records,
            CrLf({"2018/4/14 10:00,1," + EmptyFields(32) + "," + EmptyFields(8) + sensor_values}));
  EXPECT_EQ(dir.Read("out/Sensor.csv"), CrLf({sensor_header, "2018/4/14 10:00" + sensor_values}));
}

// The console of a run with every path of `from` written as `to`.
std::string WithPaths(std::string console, const std::string& from, const std::string& to) {
  for (std::size_t at = console.find(from); at != std::string::npos;
       at = console.find(from, at + to.size())) {
    console.replace(at, from.size(), to);
  }
  return console;
}

// A month is added to an older export and the run repeated into the same
// output directory: the allsensors.csv and Sensor.csv that the first run
// rebuilt are rebuilt again, so the new month gets its channel values. The
// second run writes what a run into a fresh directory writes.
TEST(OlderExport, RunAgainAfterAMonthIsAddedRebuildsTheChannelFiles) {
  TempDir dir;
  const std::string april = "Time,Temp\r\n2018/4/30 23:50,10.0\r\n2018/4/30 23:55,10.1\r\n";
  const std::string channel = "Time,T,D,H,Hu\r\n2018/4/30 23:50,5.0,1.0,5.0,70\r\n";
  const std::string soil = "Time,Moisture\r\n2018/4/30 23:55,40\r\n";
  dir.Write("in/201804A.CSV", april);
  dir.Write("in/2018CH1A.CSV", channel);
  dir.Write("in/2018SM1A.CSV", soil);
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  ASSERT_EQ(testing::RunInProcess({in, out + "all.csv", "-wswin"}, platform).exit_code, 0);

  // May: a new main file, and the yearly channel files grow.
  dir.Write("in/201805A.CSV", "Time,Temp\r\n2018/5/1 0:00,9.9\r\n2018/5/1 0:05,9.8\r\n");
  dir.Write("in/2018CH1A.CSV", channel + "2018/5/1 0:05,4.0,0.5,4.0,75\r\n");
  dir.Write("in/2018SM1A.CSV", soil + "2018/5/1 0:00,41\r\n");
  testing::RunResult again = testing::RunInProcess({in, out + "all.csv", "-wswin"}, platform);
  EXPECT_EQ(again.exit_code, 0);

  std::string fresh_out = dir.Subdirectory("fresh");
  testing::RunResult fresh = testing::RunInProcess({in, fresh_out + "all.csv", "-wswin"}, platform);
  EXPECT_EQ(again.console, WithPaths(fresh.console, fresh_out, out));
  for (const char* name : {"all.csv", "EXP04_18.csv", "default.csv", "allsensors.csv", "Sensor.csv",
                           "Sensor1.csv", "tempsensor1.csv", "soilsensor1.csv"}) {
    EXPECT_EQ(dir.Read(std::string("out/") + name), dir.Read(std::string("fresh/") + name)) << name;
  }
  // The May records carry their channel and soil values.
  std::string combined = dir.Read("out/all.csv");
  EXPECT_NE(combined.find("\r\n2018/5/1 0:00,9.9," + EmptyFields(4) + ","), std::string::npos);
  EXPECT_NE(combined.find("\r\n2018/5/1 0:05,9.8,4.0,0.5,4.0,75,"), std::string::npos);
  EXPECT_NE(dir.Read("out/Sensor.csv").find("\r\n2018/5/1 0:00" + std::string(8, ',') + "41,"),
            std::string::npos);
}

// An allsensors.csv left by an earlier run, and no file of an older export
// in the input directory: the older-export types are listed but not
// collected, and the file left behind takes part as it is.
TEST(OlderExport, AllsensorsLeftByAnEarlierRunIsKeptWithoutOlderExportFiles) {
  TempDir dir;
  dir.Write("in/201804A.CSV", "Time,Temp\r\n2018/4/30 23:50,10.0\r\n");
  const std::string left = "Time,X\r\n2018/4/30 23:50,7\r\n";
  dir.Write("out/allsensors.csv", left);
  std::string in = dir.Subdirectory("in");
  std::string out = dir.Subdirectory("out");
  testing::TestPlatform platform;
  testing::RunResult result = testing::RunInProcess({in, out + "all.csv"}, platform);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.console.ends_with(CrLf(
      {"copy all files together",
       "r/w 2/1 lines with 0 errors in 1 files to " + out + "default.csv",
       "r/w 0/0 lines with 0 errors in 0 files to " + out + "allsensors.csv", "merging all files",
       "Wrote 2 lines with 3 fields to " + out + "all.csv with 0 errors."})))
      << result.console;
  EXPECT_EQ(dir.Read("out/allsensors.csv"), left);
  EXPECT_FALSE(dir.Exists("out/Sensor.csv"));
  std::string combined = dir.Read("out/all.csv");
  EXPECT_EQ(combined.substr(combined.find("\r\n") + 2), CrLf({"2018/4/30 23:50,10.0,7"}));
}

// The older files of the real exports, without their newer all-sensors
// files, convert as an older export.
TEST(OlderExport, RealOlderExportConverts) {
  std::string real = testing::RealFixturesDirectory();
  if (real.empty()) GTEST_SKIP() << "no real exports beside the repository";
  std::filesystem::path source = std::filesystem::path(real) / "jeamy-ecowitt-nextjs15" / "DNT";
  if (!std::filesystem::is_directory(source)) GTEST_SKIP() << "no older real export";
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "in");
  int copied = 0;
  for (const auto& file : std::filesystem::directory_iterator(source)) {
    std::string name = file.path().filename().string();
    if (name.find("Allsensors") != std::string::npos || name.rfind("2022", 0) == 0) continue;
    std::filesystem::copy_file(file.path(), dir.path() + "in/" + name);
    ++copied;
  }
  ASSERT_GE(copied, 4);
  std::string out = dir.Subdirectory("out");
  testing::RunResult result =
      testing::RunExecutable({dir.Subdirectory("in"), out + "combined.csv", "-wswin"});
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_NE(result.console.find("\r\nWrote "), std::string::npos) << result.console;
  EXPECT_TRUE(dir.Exists("out/combined.csv"));
  EXPECT_TRUE(dir.Exists("out/allsensors.csv"));
  EXPECT_NE(result.console.find("\r\nWSWin-File " + out + "EXP04_18.csv with "), std::string::npos)
      << result.console;
  // The rebuilt header names the channels without their numbers: the
  // records joined with their extra values keep Layout91, the others are
  // taken by name. Either way each has its WSWin line.
  EXPECT_EQ(result.console.find("unknown format"), std::string::npos) << result.console;
  // The console language changed between 2018 and 2020.
  auto differs = [&](const std::string& file, const std::string& first, const std::string& target) {
    return "warning: the header line of " + file + " differs from that of " + first + ", which " +
           out + target + " keeps for all its lines";
  };
  EXPECT_EQ(result.notices,
            CrLf({differs("202011B.CSV", "201804A.CSV", "default.csv"),
                  differs("202011Sensor-B.CSV", "201804Sensor-A.CSV", "Sensor.csv"),
                  differs("2020CH1B.CSV", "2018CH1A.CSV", "tempsensor1.csv"),
                  "warning: no WSWin layout for records of 21 fields: WSWin values taken by "
                  "column name, 11 of 35 found"}));
  std::string wswin = dir.Read("out/EXP04_18.csv");
  std::string combined = dir.Read("out/combined.csv");
  EXPECT_EQ(std::count(wswin.begin(), wswin.end(), '\n'),
            std::count(combined.begin(), combined.end(), '\n'));
}

// An older export with the real headers of an English console: main file,
// temperature channel files without channel numbers in their headings, and
// the Sensor file. The rebuilt header keeps Layout91: each value from the
// field the layout names, the leaf wetness (no Sensor1 file) empty.
TEST(OlderExport, RebuiltHeaderKeepsLayout91) {
  TempDir dir;
  const std::string celsius = "(\xE2\x84\x83)";
  dir.Write(
      "in/201804A.CSV",
      CrLf({"Time,Indoor Temperature" + celsius + ",Indoor Humidity(%),Outdoor Temperature" +
                celsius + ",Outdoor Humidity(%),Dew Point" + celsius + ",Feels Like " + celsius +
                ",Wind(m/s),Gust(m/s),Wind Direction(\xC2\xB0),ABS Pressure(hpa),REL "
                "Pressure(hpa),Solar Rad.(w/m2),UVI,Hourly Rain(mm),Event Rain(mm),Daily "
                "Rain(mm),Weekly Rain(mm),Monthly Rain(mm),Yearly Rain(mm),Pm2.5(ug/m3)",
            "2018/4/14 12:05,21.6,50,20.6,53,10.5,20.6,0.0,0.0,230,962.9,975.0,0.0,0,0.0,"
            "0.0,0.0,0.0,0.0,0.0,--"}));
  const std::string channel_header = "Time,Temperature" + celsius + ",Dewpoint" + celsius +
                                     ",HeatIndex" + celsius + ",Humidity(%)";
  dir.Write("in/2018CH1A.CSV", CrLf({channel_header, "2018/4/14 12:05,21.1,10.0,21.1,49"}));
  dir.Write("in/2018CH2A.CSV", CrLf({channel_header, "2018/4/14 12:05,21.2,10.1,21.2,48"}));
  std::string sensor_header = "Time,Thunder count,Thunder distance,WH45 Temperature" + celsius +
                              ",WH45 Humidity(%),WH45 CO2(ppm),WH45 Pm2.5(ug/m3),WH45 Pm10(ug/m3)";
  for (int n = 1; n <= 8; ++n) sensor_header += ",SoilMoistureCH" + std::to_string(n) + "(%)";
  for (int n = 1; n <= 4; ++n) sensor_header += ",WaterCH" + std::to_string(n);
  for (int n = 1; n <= 4; ++n) sensor_header += ",Pm2.5CH" + std::to_string(n) + "(ug/m3)";
  for (int n = 1; n <= 8; ++n) sensor_header += ",WH34CH" + std::to_string(n) + celsius;
  dir.Write("in/201804Sensor-A.CSV",
            CrLf({sensor_header,
                  "2018/4/14 12:05,0,--,--,--,--,--,--,31,32,33,34,--,--,--,--,"
                  "--,--,--,--,--,--,--,--,8.1,8.2,8.3,8.4,--,--,--,--"}));
  std::string out = dir.Subdirectory("out");

  testing::TestPlatform platform;
  testing::RunResult result =
      testing::RunInProcess({dir.Subdirectory("in"), out, "-wswin"}, platform);
  EXPECT_EQ(result.exit_code, 0) << result.console;
  EXPECT_EQ(result.notices, "");
  EXPECT_TRUE(result.console.ends_with(
      CrLf({"Wrote 2 lines with 92 fields to " + out + "240615175003-Tornquil.csv with 0 errors.",
            "WSWin-File " + out + "EXP04_18.csv with 2 lines (92 fields) created."})))
      << result.console;
  EXPECT_EQ(dir.Read("out/EXP04_18.csv"),
            CrLf({";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;6;22;7;23;8;24;29;30;31;32;"
                  "25;26;27;28;13;14;15;16",
                  "14.04.2018;12:05;21,6;50;975,0;20,6;53;0,0;230;0,0;0,0;0,0;0;21,1;49;21,2;48;"
                  ";;;;;;;;31;32;33;34;--;--;--;--;8,1;8,2;8,3;8,4"}));
}

}  // namespace
}  // namespace tornquil
