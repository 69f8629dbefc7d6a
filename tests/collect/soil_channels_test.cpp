/*
 * Tests of the merge that pairs the times in default.csv with the values in soilsensorN.csv and
 * writes two tables, Sensor.csv and Sensor1.csv. The tests put input files in a temporary
 * directory, run the merge through the fixture and compare the exit code and the complete output
 * text. Expected rows come from small helpers whose separator counts must agree with the two
 * header constants below. Failure tests inject an error through the platform's fault list and
 * check that neither output appears under its name. The last test feeds both outputs to the
 * temperature merge, which depends on the soil merge having run first.
 */
#include "collect/soil_channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "collect/channel_merge_support.h"
#include "collect/temperature_channels.h"
#include "text/text_search.h"

namespace tornquil {
namespace {

using testing::CrLf;

using testing::kT1;
using testing::kT2;
using testing::kT3;
using testing::kT4;

// Holds 31 names: 7 before the soil channels, 8 soil, then 4 + 4 + 8 after them. SoilLine()
// repeats this layout as bare separators, so a column added or removed here needs the matching
// count changed there. There is no leading "Time," because the last test joins these names after
// other columns.
const std::string kSensorHeaderNames =
    "Thunder count,Thunder distance,WH45 Temperature(?),WH45 Humidity(%),WH45 CO2(ppm),"
    "WH45 Pm2.5(ug/m3),WH45 Pm10(ug/m3),"
    "SoilMoistureCH1(%),SoilMoistureCH2(%),SoilMoistureCH3(%),SoilMoistureCH4(%),"
    "SoilMoistureCH5(%),SoilMoistureCH6(%),SoilMoistureCH7(%),SoilMoistureCH8(%),"
    "WaterCH1,WaterCH2,WaterCH3,WaterCH4,"
    "Pm2.5CH1(ug/m3),Pm2.5CH2(ug/m3),Pm2.5CH3(ug/m3),Pm2.5CH4(ug/m3),"
    "WN34CH1(?),WN34CH2(?),WN34CH3(?),WN34CH4(?),WN34CH5(?),WN34CH6(?),WN34CH7(?),WN34CH8(?)";
// Eight names, matched by the eight commas in Sensor1Line().
const std::string kSensor1HeaderNames =
    "CH1 WN35 (%),CH2 WN35 (%),CH3 WN35 (%),CH4 WN35 (%),"
    "CH5 WN35 (%),CH6 WN35 (%),CH7 WN35 (%),CH8 WN35 (%)";

// One Sensor.csv data line: the time, seven empty fields, the soil values
// given by channel number (the others empty), sixteen empty fields.
std::string SoilLine(std::string_view time, const std::map<int, std::string_view>& values,
                     char separator = ',') {
  std::string line(time);
  // Seven empty fields take seven separators; the eighth opens the field of channel 1, which is
  // why the loop adds none for that channel.
  line.append(8, separator);
  for (int channel = 1; channel <= 8; ++channel) {
    if (channel > 1) line += separator;
    // A channel missing from the map still keeps its place as an empty field. With {{1, "11"}} the
    // row is the time, 8 separators, "11", then 7 + 16 = 23 separators, 31 in total.
    auto given = values.find(channel);
    if (given != values.end()) line.append(given->second);
  }
  // One separator for each of the 16 names after SoilMoistureCH8, so the row ends in a separator.
  line.append(16, separator);
  return line;
}

std::string Sensor1Line(std::string_view time) {
  return std::string(time) + ",,,,,,,,";
}

// The comma is fixed, and `rest` may hold several fields, as in "1,2,3,4". Tests with another
// separator spell their lines out.
std::string At(std::string_view time, std::string_view rest) {
  return std::string(time) + "," + std::string(rest);
}

class SoilChannelsTest : public testing::ChannelMergeTest {
 protected:
  testing::MergeResult Merge(char separator = ',', bool empty = false) {
    return Run(&MergeSoilChannels, separator, empty);
  }
  std::string SensorHeader() const { return "Time," + kSensorHeaderNames; }
  std::string Sensor1Header() const { return "Time," + kSensor1HeaderNames; }
};

TEST_F(SoilChannelsTest, NoSoilFileGivesFixedHeadersAndEmptyFields) {
  // Two columns follow the time here, yet neither "21,5" nor "22,6" reaches an output: only the
  // times are taken over.
  dir.Write("default.csv", CrLf({"Time,Indoor,Outdoor", At(kT1, "21,5"), At(kT2, "22,6")}));
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "");
  // The header is spelled out instead of taken from SensorHeader(), so this test also fails if the
  // merge and the shared constant drift from the same text.
  EXPECT_EQ(
      dir.Read("Sensor.csv"),
      CrLf({"Time,Thunder count,Thunder distance,WH45 Temperature(?),WH45 Humidity(%),"
            "WH45 CO2(ppm),WH45 Pm2.5(ug/m3),WH45 Pm10(ug/m3),SoilMoistureCH1(%),"
            "SoilMoistureCH2(%),SoilMoistureCH3(%),SoilMoistureCH4(%),SoilMoistureCH5(%),"
            "SoilMoistureCH6(%),SoilMoistureCH7(%),SoilMoistureCH8(%),WaterCH1,WaterCH2,"
            "WaterCH3,WaterCH4,Pm2.5CH1(ug/m3),Pm2.5CH2(ug/m3),Pm2.5CH3(ug/m3),"
            "Pm2.5CH4(ug/m3),WN34CH1(?),WN34CH2(?),WN34CH3(?),WN34CH4(?),WN34CH5(?),"
            "WN34CH6(?),WN34CH7(?),WN34CH8(?)",
            std::string(kT1) + std::string(31, ','), std::string(kT2) + std::string(31, ',')}));
  EXPECT_EQ(dir.Read("Sensor1.csv"),
            CrLf({"Time,CH1 WN35 (%),CH2 WN35 (%),CH3 WN35 (%),CH4 WN35 (%),CH5 WN35 (%),"
                  "CH6 WN35 (%),CH7 WN35 (%),CH8 WN35 (%)",
                  std::string(kT1) + ",,,,,,,,", std::string(kT2) + ",,,,,,,,"}));
}

TEST_F(SoilChannelsTest, IdenticalTimesGiveTheValueInTheChannelsField) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21"), At(kT2, "22")}));
  dir.Write("soilsensor1.csv", CrLf({"Time,Moisture", At(kT1, "11"), At(kT2, "12")}));
  // Channels 1 and 8 are the two ends of the soil block, so a shift by one field in either
  // direction shows up in the expected rows.
  dir.Write("soilsensor8.csv", CrLf({"Time,Moisture", At(kT1, "81"), At(kT2, "82")}));
  EXPECT_EQ(Merge().exit_code, 0);
  // The soil headers are compared but never written.
  EXPECT_EQ(dir.Read("Sensor.csv"), CrLf({SensorHeader(), SoilLine(kT1, {{1, "11"}, {8, "81"}}),
                                          SoilLine(kT2, {{1, "12"}, {8, "82"}})}));
  EXPECT_EQ(dir.Read("Sensor1.csv"), CrLf({Sensor1Header(), Sensor1Line(kT1), Sensor1Line(kT2)}));
}

TEST_F(SoilChannelsTest, SoilFileThatStartsLaterWaitsForItsFirstTime) {
  dir.Write("default.csv",
            CrLf({"Time,Indoor", At(kT1, "21"), At(kT2, "22"), At(kT3, "23"), At(kT4, "24")}));
  dir.Write("soilsensor3.csv", CrLf({"Time,Moisture", At(kT3, "33"), At(kT4, "34")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(dir.Read("Sensor.csv"), CrLf({SensorHeader(), SoilLine(kT1, {}), SoilLine(kT2, {}),
                                          SoilLine(kT3, {{3, "33"}}), SoilLine(kT4, {{3, "34"}})}));
}

TEST_F(SoilChannelsTest, EverythingAfterTheFirstSeparatorIsTheValue) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21"), At(kT2, "22")}));
  dir.Write("soilsensor2.csv", CrLf({"Time,Moisture", At(kT1, "41,7"), At(kT2, "42")}));
  EXPECT_EQ(Merge().exit_code, 0);
  // SoilLine() inserts the value as it stands: 31 separators of the row plus the one inside "41,7"
  // give 32.
  const std::string with_extra_field = SoilLine(kT1, {{2, "41,7"}});
  EXPECT_EQ(CountChar(with_extra_field, ','), 32u);  // one field more than the header
  EXPECT_EQ(dir.Read("Sensor.csv"),
            CrLf({SensorHeader(), with_extra_field, SoilLine(kT2, {{2, "42"}})}));
}

TEST_F(SoilChannelsTest, ShorterSoilFileGivesEmptyValuesAfterItsEnd) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21"), At(kT2, "22"), At(kT3, "23")}));
  dir.Write("soilsensor4.csv", CrLf({"Time,Moisture", At(kT1, "41")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(dir.Read("Sensor.csv"), CrLf({SensorHeader(), SoilLine(kT1, {{4, "41"}}),
                                          SoilLine(kT2, {}), SoilLine(kT3, {})}));
}

// A soil line whose time default.csv never shows, and lines before the first
// record, must not keep the channel empty for the rest of the file.
TEST_F(SoilChannelsTest, LinesWhoseTimeNeverAppearsDoNotStopTheChannel) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21"), At(kT3, "23"), At(kT4, "24")}));
  dir.Write("soilsensor5.csv",
            CrLf({"Time,Moisture", At(kT1, "51"), At(kT2, "52"), At(kT3, "53"), At(kT4, "54")}));
  // Channel 6 covers two cases: its first line is earlier than any record, and it has no line for
  // kT3. The kT3 row therefore leaves channel 6 empty, while "64" still arrives at kT4.
  dir.Write("soilsensor6.csv",
            CrLf({"Time,Moisture", At("2024-01-05 11:55", "60"), At(kT1, "61"), At(kT4, "64")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(dir.Read("Sensor.csv"),
            CrLf({SensorHeader(), SoilLine(kT1, {{5, "51"}, {6, "61"}}), SoilLine(kT3, {{5, "53"}}),
                  SoilLine(kT4, {{5, "54"}, {6, "64"}})}));
}

TEST_F(SoilChannelsTest, SwitchesChangeOnlyTheSeparator) {
  // The value "-" must come through unchanged with the `empty` switch on, and with ";" as
  // separator "7,5" is one value, not two fields.
  dir.Write("default.csv", CrLf({"Time;Indoor", "2024-01-05 12:00;21,5", "2024-01-05 12:05;-"}));
  dir.Write("soilsensor7.csv",
            CrLf({"Time;Moisture", "2024-01-05 12:00;-", "2024-01-05 12:05;7,5"}));
  EXPECT_EQ(Merge(';', true).exit_code, 0);
  std::string header = "Time," + kSensorHeaderNames;
  std::string header1 = "Time," + kSensor1HeaderNames;
  for (std::string* text : {&header, &header1}) {
    // No column name contains a comma, so this replaces separators only.
    for (char& c : *text) c = c == ',' ? ';' : c;
  }
  EXPECT_EQ(dir.Read("Sensor.csv"),
            CrLf({header, SoilLine(kT1, {{7, "-"}}, ';'), SoilLine(kT2, {{7, "7,5"}}, ';')}));
  EXPECT_EQ(dir.Read("Sensor1.csv"),
            CrLf({header1, std::string(kT1) + ";;;;;;;;", std::string(kT2) + ";;;;;;;;"}));
}

TEST_F(SoilChannelsTest, MissingDefaultFileGivesEmptyOutputs) {
  dir.Write("soilsensor1.csv", CrLf({"Time,Moisture", At(kT1, "11")}));
  // The old content must be gone afterwards: without default.csv both outputs are still produced,
  // but with no header line, and the run counts as successful.
  dir.Write("Sensor1.csv", "left from an earlier run\r\n");
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(dir.Read("Sensor.csv"), "");
  EXPECT_EQ(dir.Read("Sensor1.csv"), "");
}

TEST_F(SoilChannelsTest, OutputThatCannotBeCreatedEndsTheRunWithTheErrorNumber) {
  struct Case {
    std::string failing_name;
    std::string sensor_left;   // what Sensor.csv holds afterwards
    std::string sensor1_left;  // what Sensor1.csv holds afterwards
  };
  // Both rows expect the same result: a refusal for either output leaves neither file behind, even
  // the one that could be created.
  const Case cases[] = {
      {"Sensor.csv", "<missing>", "<missing>"},
      {"Sensor1.csv", "<missing>", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_name);
    // A new directory for each case keeps files from one case out of the directory listing checked
    // in the next.
    testing::TempDir fresh;
    fresh.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21")}));
    platform.faults = {{.operation = Operation::kCreate, .file = c.failing_name, .error = EACCES}};
    testing::MergeResult result = Run(&MergeSoilChannels, ',', false, fresh.path());
    EXPECT_EQ(result.exit_code, EACCES);
    EXPECT_EQ(result.console, CrLf({testing::IoErrorLine(fresh.path() + c.failing_name, EACCES)}));
    EXPECT_EQ(fresh.Read("Sensor.csv"), c.sensor_left);
    EXPECT_EQ(fresh.Read("Sensor1.csv"), c.sensor1_left);
    EXPECT_EQ(fresh.Names(), std::vector<std::string>{"default.csv"});
  }
}

TEST_F(SoilChannelsTest, WriteAndReadFailuresEndTheRunWithTheErrorNumber) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21")}));
  platform.faults = {{.operation = Operation::kWrite, .file = "Sensor1.csv", .error = ENOSPC}};
  testing::MergeResult written = Merge();
  EXPECT_EQ(written.exit_code, ENOSPC);
  EXPECT_EQ(written.console, IoFailureLine("Sensor1.csv", ENOSPC));

  // A few bytes a read, so that the failing second read comes mid-file.
  dir.Write("soilsensor2.csv", CrLf({"Time,Moisture", At(kT1, "21")}));
  // The assignment replaces the write fault set above, so the read error is the only one this
  // second run can meet.
  platform.faults = {
      {.operation = Operation::kRead, .file = "soilsensor2.csv", .nth = 2, .error = EIO}};
  platform.read_chunk = 8;
  testing::MergeResult read = Merge();
  EXPECT_EQ(read.exit_code, EIO);
  EXPECT_EQ(read.console, IoFailureLine("soilsensor2.csv", EIO));
  // Neither output takes its name, and no temporary file is left.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"default.csv", "soilsensor2.csv"}));
}

// The two merges in the order a run calls them: every allsensors.csv line of
// an export without extra-sensor files has 72 fields.
TEST_F(SoilChannelsTest, TemperatureMergeOfTheBuiltFilesGives72Fields) {
  dir.Write("default.csv", CrLf({"Time,Indoor", At(kT1, "21"), At(kT2, "22")}));
  dir.Write("soilsensor1.csv", CrLf({"Time,Moisture", At(kT1, "11"), At(kT2, "12")}));
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,2,3,4"), At(kT2, "5,6,7,8")}));
  // This call must come first: it writes Sensor.csv and Sensor1.csv, whose columns the temperature
  // merge then joins on.
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Run(&MergeTemperatureChannels).exit_code, 0);
  std::string absent_channels;
  // Channels 2 to 8 have no tempsensor file, yet each still takes four columns with fixed names, 7
  // * 4 = 28 in all. Channel 1 keeps the names from its own file's header.
  for (int channel = 2; channel <= 8; ++channel) {
    std::string n = "CH" + std::to_string(channel);
    absent_channels +=
        "," + n + " temperature," + n + " dew point," + n + " Heatindex," + n + " Humidity";
  }
  // Sensor1 columns come before Sensor columns. The commas add up to 4 + 28 + 8 + 31 = 71.
  const std::string header =
      "Time,T,D,H,Hu" + absent_channels + "," + kSensor1HeaderNames + "," + kSensorHeaderNames;
  // The 44 commas are 28 for the absent temperature channels, 8 for Sensor1 and 8 leading up to
  // soil channel 1. The 23 after "11" are the other 7 soil channels and the 16 fields that close a
  // Sensor row.
  const std::string line1 =
      std::string(kT1) + ",1,2,3,4" + std::string(44, ',') + "11" + std::string(23, ',');
  const std::string line2 =
      std::string(kT2) + ",5,6,7,8" + std::string(44, ',') + "12" + std::string(23, ',');
  // Checks the expected strings themselves before they are compared with the file: 71 separators
  // make 72 fields.
  for (const std::string& line : {header, line1, line2}) EXPECT_EQ(CountChar(line, ','), 71u);
  EXPECT_EQ(dir.Read("allsensors.csv"), CrLf({header, line1, line2}));
}

}  // namespace
}  // namespace tornquil
