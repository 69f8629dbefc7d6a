/*
 * Runs the export generator into temporary directories and checks the files it leaves there, from
 * whole headers down to single bytes. The tests fill an ExportOptions, mostly through SmallExport,
 * and pass it to Generate, which fails the test if the run reports an error. The files are then
 * read back either as lines, to count fields and compare times, or as a Snapshot of a whole
 * directory, to compare runs. Tests that generate more than once use a separate directory for each
 * run, since a snapshot takes in whatever lies there. The last test expects failure and so calls
 * GenerateExports itself.
 */
#include "export_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/test_platform.h"
#include "text/field_split.h"

namespace tornquil::make_export {
namespace {

using tornquil::testing::TempDir;

// Splits at CR LF only, so a lone line feed stays inside its line. The end of a terminated last
// line adds no empty entry, which lets the tests count one header plus the records. A last line
// without CR LF is still returned.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Takes off one comma at most; of two trailing commas the first stays and still marks an empty
// field.
std::string WithoutTrailingComma(std::string line) {
  if (!line.empty() && line.back() == ',') line.pop_back();
  return line;
}

// Without a comma find gives npos and the whole line comes back, so a line lacking separators
// counts as being all time.
std::string TimeOf(const std::string& line) {
  return line.substr(0, line.find(','));
}

// The files of a directory as name -> bytes, for comparing whole runs.
std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& directory) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Binary mode keeps CR LF as written on every platform; text mode could hide a wrong line
    // ending.
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(entry.path().filename().string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The directory iterator promises no order. Sorting by name makes two snapshots comparable and
  // lets tests pick a file by its index.
  std::sort(files.begin(), files.end());
  return files;
}

// One day, 1 May 2024, at 60-minute steps: 24 records, so each file that covers just this day has
// 25 lines with its header. Tests that need more data change the returned options before
// generating.
ExportOptions SmallExport(const TempDir& dir, const std::string& sub, LayoutId layout) {
  ExportOptions options;
  options.out_dir = dir.path() + sub;
  options.start_year = 2024;
  options.start_month = 5;
  options.days_per_month = 1;
  options.interval = 60;
  options.layout = layout;
  return options;
}

// A failed ASSERT leaves only this function, not the test that called it; the caller goes on and
// then fails on the files it reads. The return type has to be void for ASSERT_TRUE to compile
// here.
void Generate(const ExportOptions& options) {
  ExportTotals totals;
  std::string error;
  ASSERT_TRUE(GenerateExports(options, &totals, &error)) << error;
  EXPECT_EQ(error, "");
}

// The combined header the merge builds: the main header plus the all-sensors
// header from its first comma, each without the trailing comma that the
// collection removes.
TEST(GenerateExports, CombinedHeaderHasTheLayoutsFieldCountAndMarker) {
  // Field numbers count from 1, with Time as field 1, which leaves 0 free to mean that there is
  // nothing to look for.
  struct Case {
    LayoutId layout;
    int fields;
    int marker_field;  // 0: no marker
    std::string marker;
  };
  const Case cases[] = {
      {LayoutId::k123Vpd, 123, 8, "VPD"},
      {LayoutId::k123Wind, 123, 8, "Wind"},
      {LayoutId::k104Rel14, 104, 14, "REL"},
      {LayoutId::k104Rel12, 104, 12, "REL"},
      {LayoutId::k103, 103, 89, "WN34"},
      {LayoutId::k102, 102, 0, ""},
      {LayoutId::k101, 101, 0, ""},
      {LayoutId::k96, 96, 0, ""},
      {LayoutId::k93, 93, 0, ""},
      {LayoutId::k92, 92, 0, ""},
      {LayoutId::k91, 91, 0, ""},
      {LayoutId::k90, 90, 0, ""},
  };
  TempDir dir;
  // One array serves every split in this test, and each call writes its fields over the earlier
  // ones. A field must therefore be examined before the next SplitFields call.
  auto fields = std::make_unique<FieldArray>();
  for (const Case& c : cases) {
    const std::string sub = std::to_string(c.fields) + "-" + std::to_string(c.marker_field);
    Generate(SmallExport(dir, sub, c.layout));
    std::vector<std::string> main = Lines(dir.Read(sub + "/202405A.CSV"));
    std::vector<std::string> extras = Lines(dir.Read(sub + "/202405Allsensors_A.CSV"));
    ASSERT_EQ(main.size(), 25u) << sub;  // header and 24 hourly records
    ASSERT_EQ(extras.size(), 25u) << sub;

    // Cutting the all-sensors header at its first comma drops its own "Time" but keeps the comma
    // as the joint. For k92, 21 main fields and 72 all-sensors fields give 21 + 72 - 1 = 92.
    std::string extras_header = WithoutTrailingComma(extras[0]);
    std::string combined =
        WithoutTrailingComma(main[0]) + extras_header.substr(extras_header.find(','));
    EXPECT_EQ(SplitFields(combined, ',', *fields), c.fields) << sub;
    if (c.marker_field != 0) {
      EXPECT_NE((*fields)[c.marker_field].find(c.marker), std::string::npos) << sub;
    }
    // Two layouts share 104 fields and two share 123, so the count alone can't tell them apart.
    // This check and the next make sure that a header doesn't also carry the marker of its twin at
    // the twin's position.
    if (c.layout == LayoutId::k104Rel12) {
      EXPECT_EQ((*fields)[14].find("REL"), std::string::npos);
    }
    if (c.layout == LayoutId::k123Wind) {
      EXPECT_EQ((*fields)[8].find("VPD"), std::string::npos);
    }

    const int main_fields = SplitFields(WithoutTrailingComma(main[0]), ',', *fields);
    const int extras_fields = SplitFields(extras_header, ',', *fields);
    // Records are split just as they were written, while the headers lost a trailing comma first.
    // Without faults both files hold the same times in the same order, so index i names the same
    // moment in each.
    for (std::size_t i = 1; i < main.size(); ++i) {
      EXPECT_EQ(SplitFields(main[i], ',', *fields), main_fields) << sub << " " << main[i];
      EXPECT_EQ(SplitFields(extras[i], ',', *fields), extras_fields) << sub << " " << extras[i];
      EXPECT_EQ(TimeOf(main[i]), TimeOf(extras[i])) << sub;
    }
  }
}

TEST(GenerateExports, WritesTheStationsHeadingsInUtf8WithCrLf) {
  TempDir dir;
  Generate(SmallExport(dir, "x", LayoutId::k92));
  std::string bytes = dir.Read("x/202405A.CSV");
  // The columns, their order and their spelling are those of a console's
  // real English main file (gust before direction, "Feels Like (" with its
  // blank, no comma after the last heading), here in km/h.
  const std::string header =
      "Time,Indoor Temperature(\xE2\x84\x83),Indoor Humidity(%),Outdoor Temperature(\xE2\x84\x83),"
      "Outdoor Humidity(%),Dew Point(\xE2\x84\x83),Feels Like (\xE2\x84\x83),Wind(km/h),"
      "Gust(km/h),Wind Direction(\xC2\xB0),ABS Pressure(hpa),REL Pressure(hpa),Solar Rad.(w/m2),"
      "UVI,Hourly Rain(mm),Event Rain(mm),Daily Rain(mm),Weekly Rain(mm),Monthly Rain(mm),"
      "Yearly Rain(mm),Pm2.5(ug/m3)\r\n";
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  // The first record shows the default date style: slashes, and no leading zeros in month, day or
  // hour. The final "2" is the first digit of the indoor temperature.
  EXPECT_EQ(bytes.substr(header.size(), 15), "2024/5/1 0:00,2");
  // There are 25 of each for 25 lines, so the last record is terminated too, which Lines alone
  // would not reveal.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 25);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 25);

  // The consoles' 72-column all-sensors header, byte for byte (its German
  // names after the temperature channels included).
  std::string extras = Lines(dir.Read("x/202405Allsensors_A.CSV"))[0];
  std::string expected = "Time";
  // The four columns of a channel stand together, channel after channel. The groups built further
  // down instead run through all channels for one quantity.
  for (int n = 1; n <= 8; ++n) {
    std::string ch = ",CH" + std::to_string(n);
    expected += ch + " Temperature(\xE2\x84\x83)" + ch + " Taupunkt(\xE2\x84\x83)" + ch +
                " W\xC3\xA4rmeindex(\xE2\x84\x83)" + ch + " Luftfeuchtigkeit(%)";
  }
  for (int n = 1; n <= 8; ++n) expected += ",WN35CH" + std::to_string(n) + "hum(%)";
  expected +=
      ",Blitzanzahl,Blitzentfernung,WH45 Temperatur(\xE2\x84\x83),WH45 Luftfeuchtigkeit(%),"
      "WH45 CO2(ppm),WH45 Pm2.5(ug/m3),WH45 Pm10(ug/m3)";
  for (int n = 1; n <= 8; ++n) expected += ",BodenfeuchteKA" + std::to_string(n) + "(%)";
  for (int n = 1; n <= 4; ++n) expected += ",LeckenAuf KA" + std::to_string(n);
  for (int n = 1; n <= 4; ++n) expected += ",Pm2.5KA" + std::to_string(n) + "(ug/m3)";
  for (int n = 1; n <= 8; ++n) expected += ",WN34KA" + std::to_string(n) + "(\xE2\x84\x83)";
  EXPECT_EQ(extras, expected);
  // Channels 5 to 8 are absent: their fields carry "--".
  std::vector<std::string> lines = Lines(dir.Read("x/202405Allsensors_A.CSV"));
  auto fields = std::make_unique<FieldArray>();
  SplitFields(lines[1], ',', *fields);
  // Time is field 1 and each channel takes four fields, so channels 1 to 4 end at field 17.
  // Channel 5 starts at 18 and channel 8 ends at 1 + 8 * 4 = 33.
  for (int slot = 18; slot <= 33; ++slot) EXPECT_EQ((*fields)[slot], "--") << slot;
}

TEST(GenerateExports, SameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  TempDir dir;
  for (LayoutId layout : {LayoutId::k123Vpd, LayoutId::kOld}) {
    ExportOptions options = SmallExport(dir, "a", layout);
    options.months = 2;
    options.days_per_month = 2;
    options.interval = 10;
    options.faults = true;
    options.seed = 42;
    Generate(options);
    options.out_dir = dir.path() + "b";
    Generate(options);
    options.out_dir = dir.path() + "c";
    options.seed = 43;
    Generate(options);
    auto a = Snapshot(dir.path() + "a");
    // Pairs of name and bytes are compared, so a missing or renamed file fails as well.
    // EXPECT_TRUE keeps a mismatch from printing whole files.
    EXPECT_TRUE(a == Snapshot(dir.path() + "b"));
    auto c = Snapshot(dir.path() + "c");
    ASSERT_EQ(a.size(), c.size());
    // Index 0 is 202405A.CSV for both layouts, as digits sort before the letters of names such as
    // 2024CH1A.CSV. The bytes must differ somewhere, but the first 100 lie within the header,
    // which doesn't depend on the seed.
    EXPECT_NE(a[0].second, c[0].second);
    EXPECT_EQ(a[0].second.substr(0, 100), c[0].second.substr(0, 100));  // same header
    // The next layout uses the same three directories but writes other file names. Files left from
    // this round would stay and enter its snapshots.
    for (const char* sub : {"a", "b", "c"}) std::filesystem::remove_all(dir.path() + sub);
  }
}

TEST(GenerateExports, FaultsAddDuplicatesGapsAndBadLines) {
  TempDir dir;
  ExportOptions options = SmallExport(dir, "x", LayoutId::k92);
  options.interval = 5;
  options.days_per_month = 3;
  options.faults = true;
  Generate(options);
  std::vector<std::string> main = Lines(dir.Read("x/202405A.CSV"));
  std::vector<std::string> extras = Lines(dir.Read("x/202405Allsensors_A.CSV"));

  int without_separator = 0, with_tab = 0, overlong_time = 0;
  std::set<std::string> main_times, extra_times;
  int main_duplicates = 0, extra_duplicates = 0;
  for (std::size_t i = 1; i < main.size(); ++i) {
    const std::string& line = main[i];
    if (line.find(',') == std::string::npos) ++without_separator;
    if (line.find('\t') != std::string::npos) ++with_tab;
    // A regular time here is at most 14 characters, as in "2024/5/3 23:55", so a length of 20
    // singles out the damaged one.
    if (TimeOf(line).size() == 20) ++overlong_time;
    // The insertion stands last in the condition, so damaged lines never reach the set. For the
    // others insert reports false when the time is already there, which is how a duplicate is
    // found.
    if (line.find(',') != std::string::npos && line.find('\t') == std::string::npos &&
        TimeOf(line).size() != 20 && !main_times.insert(TimeOf(line)).second) {
      ++main_duplicates;
    }
  }
  EXPECT_EQ(without_separator, 1);
  EXPECT_EQ(with_tab, 1);
  EXPECT_EQ(overlong_time, 1);
  EXPECT_EQ(main_duplicates, 1);

  int extra_tabs = 0;
  for (std::size_t i = 1; i < extras.size(); ++i) {
    if (extras[i].find('\t') != std::string::npos) {
      ++extra_tabs;
    } else if (!extra_times.insert(TimeOf(extras[i])).second) {
      ++extra_duplicates;
    }
  }
  EXPECT_EQ(extra_tabs, 1);
  EXPECT_EQ(extra_duplicates, 1);

  // Gaps on either side: times of one file missing from the other.
  int only_main = 0, only_extras = 0;
  // Each comparison adds 1 for a time the other set lacks. The times of damaged lines were kept
  // out of the sets, so they too can count as missing; the checks therefore ask for at least one
  // gap and no exact number.
  for (const std::string& time : main_times) only_main += extra_times.count(time) == 0;
  for (const std::string& time : extra_times) only_extras += main_times.count(time) == 0;
  EXPECT_GE(only_main, 1);
  EXPECT_GE(only_extras, 1);
}

TEST(GenerateExports, OlderExportHasSensorChannelAndSoilFiles) {
  TempDir dir;
  ExportOptions options = SmallExport(dir, "x", LayoutId::kOld);
  // December and January make the run cross a year's end. The files named by month come in two
  // sets of three, and the channel and soil files, named by year, in two sets of four: 14 in all.
  options.start_year = 2023;
  options.start_month = 12;
  options.months = 2;
  options.date_style = DateStyle::kDash;
  Generate(options);
  struct Expected {
    std::string name;
    int fields;
  };
  const Expected files[] = {
      {"202312A.CSV", 21}, {"202312Sensor-A.CSV", 32}, {"202312Sensor1-A.CSV", 9},
      {"202401A.CSV", 21}, {"202401Sensor-A.CSV", 32}, {"202401Sensor1-A.CSV", 9},
      {"2023CH1A.CSV", 5}, {"2023CH2A.CSV", 5},        {"2023CH3A.CSV", 5},
      {"2023SM1A.CSV", 2}, {"2024CH1A.CSV", 5},        {"2024CH2A.CSV", 5},
      {"2024CH3A.CSV", 5}, {"2024SM1A.CSV", 2},
  };
  auto fields = std::make_unique<FieldArray>();
  for (const Expected& file : files) {
    std::vector<std::string> lines = Lines(dir.Read("x/" + file.name));
    ASSERT_EQ(lines.size(), 25u) << file.name;
    for (const std::string& line : lines) {
      EXPECT_EQ(SplitFields(line, ',', *fields), file.fields) << file.name << " " << line;
    }
    // Both kinds of name begin with the year, and each year has just one generated day here, so
    // the year alone decides the first time. The dash style pads month, day and hour to two
    // digits.
    const std::string year = file.name.substr(0, 4);
    EXPECT_EQ(TimeOf(lines[1]), year == "2023" ? "2023-12-01 00:00" : "2024-01-01 00:00")
        << file.name;
  }
  EXPECT_EQ(Lines(dir.Read("x/2023CH1A.CSV"))[0],
            "Time,Temperature(\xE2\x84\x83),Dewpoint(\xE2\x84\x83),HeatIndex(\xE2\x84\x83),"
            "Humidity(%)");
  EXPECT_EQ(Lines(dir.Read("x/2023SM1A.CSV"))[0], "Time,Soil Moisture(%)");
  // The loop above looks only at the listed names; this count catches any additional file.
  EXPECT_EQ(Snapshot(dir.path() + "x").size(), 14u);

  options.out_dir = dir.path() + "y";
  options.with_sensor = false;
  Generate(options);
  EXPECT_FALSE(dir.Exists("y/202312Sensor-A.CSV"));
  EXPECT_FALSE(dir.Exists("y/202312Sensor1-A.CSV"));
  // Leaving out the sensor files removes two per month, so 14 - 4 = 10 remain. The separate
  // directory keeps the files of the first run out of this count.
  EXPECT_EQ(Snapshot(dir.path() + "y").size(), 10u);
}

// The gateway arrangement: the gateway's own main header, a Timestamp column
// in both files, and a comma after every all-sensors line.
TEST(GenerateExports, GatewayArrangementWritesTheGatewaysColumns) {
  TempDir dir;
  ExportOptions options = SmallExport(dir, "metric", LayoutId::kGateway);
  Generate(options);
  options.out_dir = dir.path() + "imperial";
  options.units = UnitSystem::kImperial;
  Generate(options);
  // The literal is broken after each degree sign because C is itself a hexadecimal digit: written
  // together, "\xB0C" would be read as one escape. The same holds for F in the imperial header.
  const std::string kMetricMain =
      "Time,Timestamp,Indoor Temperature(\xC2\xB0"
      "C),Indoor Humidity(%),Outdoor Temperature(\xC2\xB0"
      "C),Outdoor Humidity(%),Dew Point(\xC2\xB0"
      "C),Feels Like(\xC2\xB0"
      "C),VPD(kPa),Wind(km/h),Gust(km/h),Wind Direction(deg),ABS Pressure(hPa),REL "
      "Pressure(hPa),Solar Rad(W/m2),UV-Index,Rain Rate(mm/Hr),Hourly Rain(mm),Event "
      "Rain(mm),Daily Rain(mm),Weekly Rain(mm),Monthly Rain(mm),Yearly Rain(mm),Piezo "
      "Rate(mm/Hr),Piezo Hourly Rain(mm),Piezo Event Rain(mm),Piezo Daily Rain(mm),Piezo Weekly "
      "Rain(mm),Piezo Monthly Rain(mm),Piezo Yearly Rain(mm)";
  std::vector<std::string> main = Lines(dir.Read("metric/202405A.CSV"));
  std::vector<std::string> extras = Lines(dir.Read("metric/202405Allsensors_A.CSV"));
  // These two checks also keep main[i] within bounds below, where the loop runs over the size of
  // extras.
  ASSERT_EQ(main.size(), 25u);
  ASSERT_EQ(extras.size(), 25u);
  EXPECT_EQ(main[0], kMetricMain);
  EXPECT_EQ(extras[0].substr(0, 54),
            "Time,Timestamp,CH1 Temperature(\xC2\xB0"
            "C),CH1 Taupunkt(\xC2\xB0"
            "C),");
  auto fields = std::make_unique<FieldArray>();
  EXPECT_EQ(SplitFields(extras[0], ',', *fields), 73);
  for (std::size_t i = 0; i < extras.size(); ++i) {
    EXPECT_EQ(extras[i].back(), ',') << extras[i];
    EXPECT_EQ(SplitFields(extras[i], ',', *fields), 73) << extras[i];
    EXPECT_EQ(SplitFields(main[i], ',', *fields), 30) << main[i];
  }
  // The Timestamp of 2024/5/1 1:00 in both files.
  EXPECT_EQ(main[2].substr(0, 25), "2024/5/1 1:00,1714525200,");
  EXPECT_EQ(extras[2].substr(0, 25), "2024/5/1 1:00,1714525200,");

  std::vector<std::string> imperial = Lines(dir.Read("imperial/202405A.CSV"));
  EXPECT_EQ(imperial[0].substr(0, 57),
            "Time,Timestamp,Indoor Temperature(\xC2\xB0"
            "F),Indoor Humidity(%)");
  EXPECT_NE(imperial[0].find(",Wind(mph),Gust(mph),Wind Direction(deg),ABS Pressure(inHg),"),
            std::string::npos);
  EXPECT_NE(imperial[0].find(",Daily Rain(in),"), std::string::npos);
}

// The bundled sample must be exactly what the generator writes; a change of
// the model shows here and calls for regenerating examples/export.
TEST(GenerateExports, ReproducesTheBundledSample) {
  TempDir dir;
  ExportOptions options;
  options.out_dir = dir.path() + "sample";
  options.start_year = 2024;
  options.start_month = 5;
  options.months = 2;
  // The first day applies to the first month only: May gives the 31st and June starts at the 1st,
  // so the sample holds two adjacent days across a month's end.
  options.first_day = 31;
  options.days_per_month = 1;
  options.interval = 5;
  options.layout = LayoutId::k92;
  options.seed = 1;
  Generate(options);
  auto generated = Snapshot(options.out_dir);
  auto bundled = Snapshot(std::string(TORNQUIL_SOURCE_DIR) + "/examples/export");
  // Two files per month make four, and the fixed indices below rely on that. Sorted by name, 0 is
  // the main file of May and 2 that of June.
  ASSERT_EQ(generated.size(), 4u);
  // Names and bytes must both agree, so an extra file in the sample directory or converted line
  // endings fail here too.
  EXPECT_TRUE(generated == bundled);
  EXPECT_EQ(Lines(generated[0].second)[1].substr(0, 15), "2024/5/31 0:00,");
  EXPECT_EQ(Lines(generated[2].second)[1].substr(0, 14), "2024/6/1 0:00,");
  // A day at 5-minute steps has 24 * 60 / 5 = 288 records, plus the header.
  EXPECT_EQ(Lines(generated[2].second).size(), 289u);
}

TEST(GenerateExports, ReportsADirectoryThatCannotHoldFiles) {
  TempDir dir;
  // A plain file now holds the name "file", so no directory can be made beneath it. The error is
  // expected to name the first export file that could not be created, not the directory.
  dir.Write("file", "x");
  ExportOptions options = SmallExport(dir, "file/below", LayoutId::k92);
  ExportTotals totals;
  std::string error;
  EXPECT_FALSE(GenerateExports(options, &totals, &error));
  EXPECT_EQ(error, "cannot create " +
                       (std::filesystem::path(dir.path() + "file/below") / "202405A.CSV").string());
}

}  // namespace
}  // namespace tornquil::make_export
