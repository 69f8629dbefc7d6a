/*
 * Tests the join of Sensor.csv with the channel files tempsensor1.csv to tempsensor8.csv and with
 * Sensor1.csv into allsensors.csv, matched by the time in the first field. A test writes its
 * inputs into the fixture's directory, may set faults or a read size on the fixture's platform,
 * then calls Merge and checks the exit code, the console or the output text. Expected text comes
 * mostly from Header and Line, which lay a line out as the output does: the time, eight groups of
 * four channel fields, eight Sensor1.csv fields, then the Sensor.csv values. Output shows what the
 * latest Merge left, so inputs and faults must be in place before that call.
 */
#include "collect/temperature_channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "collect/channel_merge_support.h"

namespace tornquil {
namespace {

using testing::CrLf;

using testing::kT1;
using testing::kT2;
using testing::kT3;
using testing::kT4;
constexpr std::string_view kEmptyChannel = ",,,";      // four empty fields
constexpr std::string_view kEmptySensor1 = ",,,,,,,";  // eight empty fields

// Puts the separator between parts and none after the last. A flag marks the first part, because a
// test for empty text would drop the separator after an empty first part: "" and "a" must give
// ",a".
std::string Join(std::initializer_list<std::string_view> parts, char separator = ',') {
  std::string text;
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) text += separator;
    text.append(part);
    first = false;
  }
  return text;
}

// The views in the list point into temporary strings, which live until the return expression ends.
// Join has copied them into its own result by then, so nothing dangles.
std::string AbsentNames(int channel, char separator) {
  std::string n = "CH" + std::to_string(channel);
  return Join({n + " temperature", n + " dew point", n + " Heatindex", n + " Humidity"}, separator);
}

// One allsensors.csv line. `groups` holds the text of each channel given by
// number; every other channel is absent: its fixed names in the header line,
// four empty fields in a data line.
std::string Line(std::string_view time, const std::map<int, std::string_view>& groups,
                 std::string_view sensor1, std::string_view values, bool header = false,
                 char separator = ',') {
  std::string line(time);
  for (int channel = 1; channel <= 8; ++channel) {
    line += separator;
    auto given = groups.find(channel);
    // A given group is copied as it stands, whatever its number of fields, and wins over the
    // header flag. Passing kEmptyChannel in a header line thus stands for a channel file whose
    // names were not accepted, while leaving the channel out stands for a file that does not exist
    // and gives the fixed CH names.
    if (given != groups.end()) {
      line.append(given->second);
    } else if (header) {
      line.append(AbsentNames(channel, separator));
    } else {
      // Three separators and the one added at the top of the loop make the four empty fields. With
      // no channel given and an empty Sensor1.csv group, the time and the values are 8 * 4 + 1 + 7
      // + 1 = 41 separators apart, the number some tests write out directly.
      line.append(3, separator);
    }
  }
  line += separator;
  line.append(sensor1);
  line += separator;
  line.append(values);
  return line;
}

// Works with commas only; a test with another separator has to call Line itself with the header
// flag set.
std::string Header(const std::map<int, std::string_view>& groups, std::string_view sensor1,
                   std::string_view values) {
  return Line("Time", groups, sensor1, values, true);
}

// The comma after the time counts as one of the four separators that a channel line needs, so four
// values make a full line: At(kT1, "1,1,1,1") has four, At(kT1, "9,9,9") three.
std::string At(std::string_view time, std::string_view rest) {
  return std::string(time) + "," + std::string(rest);
}

class TemperatureChannelsTest : public testing::ChannelMergeTest {
 protected:
  // The input files are read anew at each call, so a test can rewrite one of them and merge again
  // in the same directory, as the loops over cases do.
  testing::MergeResult Merge(char separator = ',', bool empty = false) {
    return Run(&MergeTemperatureChannels, separator, empty);
  }
  std::string Output() const { return dir.Read("allsensors.csv"); }
};

// Spells the header out in full instead of using Header, so that the fixed names are also checked
// independently of AbsentNames. Sensor1.csv has no such fixed names: its eight header fields stay
// empty. The last input line ends in a bare line feed, yet its output line ends like the others.
TEST_F(TemperatureChannelsTest, NoChannelFileAndNoSensor1GiveFixedNamesAndEmptyFields) {
  dir.Write("Sensor.csv", "Time,Rain,Wind\r\n2024-01-05 12:00,1.2,3\r\n2024-01-05 12:05,1.3,4\n");
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(Output(), CrLf({"Time,"
                            "CH1 temperature,CH1 dew point,CH1 Heatindex,CH1 Humidity,"
                            "CH2 temperature,CH2 dew point,CH2 Heatindex,CH2 Humidity,"
                            "CH3 temperature,CH3 dew point,CH3 Heatindex,CH3 Humidity,"
                            "CH4 temperature,CH4 dew point,CH4 Heatindex,CH4 Humidity,"
                            "CH5 temperature,CH5 dew point,CH5 Heatindex,CH5 Humidity,"
                            "CH6 temperature,CH6 dew point,CH6 Heatindex,CH6 Humidity,"
                            "CH7 temperature,CH7 dew point,CH7 Heatindex,CH7 Humidity,"
                            "CH8 temperature,CH8 dew point,CH8 Heatindex,CH8 Humidity,"
                            ",,,,,,,,Rain,Wind",
                            std::string(kT1) + std::string(41, ',') + "1.2,3",
                            std::string(kT2) + std::string(41, ',') + "1.3,4"}));
}

TEST_F(TemperatureChannelsTest, IdenticalTimesCarryEveryChannelLine) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2")}));
  dir.Write("Sensor1.csv", CrLf({"Time,a,b,c,d,e,f,g,h;", At(kT1, "1,2,3,4,5,6,7,8"),
                                 At(kT2, "1,2,3,4,5,6,7,8;")}));
  dir.Write("tempsensor2.csv",
            CrLf({"Time,T,D,H,Hu", At(kT1, "1.5,0.5,1.5,80"), At(kT2, "1.6,0.6,1.6,81")}));
  dir.Write("tempsensor8.csv", CrLf({"Time,T8,D8,H8,Hu8", At(kT1, "8,8,8,8"), At(kT2, "9,9,9,9")}));
  EXPECT_EQ(Merge().exit_code, 0);
  // The stray semicolon is taken off the Sensor1.csv header only.
  EXPECT_EQ(Output(),
            CrLf({Header({{2, "T,D,H,Hu"}, {8, "T8,D8,H8,Hu8"}}, "a,b,c,d,e,f,g,h", "Rain"),
                  Line(kT1, {{2, "1.5,0.5,1.5,80"}, {8, "8,8,8,8"}}, "1,2,3,4,5,6,7,8", "0.1"),
                  Line(kT2, {{2, "1.6,0.6,1.6,81"}, {8, "9,9,9,9"}}, "1,2,3,4,5,6,7,8;", "0.2")}));
}

// The channel's first data line is already ahead of the main time at kT1 and kT2. It is held, not
// dropped, and empty fields are written until the main file reaches kT3.
TEST_F(TemperatureChannelsTest, ChannelThatStartsLaterWaitsForItsFirstTime) {
  dir.Write("Sensor.csv",
            CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2"), At(kT3, "0.3"), At(kT4, "0.4")}));
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT3, "3,3,3,3"), At(kT4, "4,4,4,4")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{1, "T,D,H,Hu"}}, kEmptySensor1, "Rain"),
                            Line(kT1, {{1, kEmptyChannel}}, kEmptySensor1, "0.1"),
                            Line(kT2, {{1, kEmptyChannel}}, kEmptySensor1, "0.2"),
                            Line(kT3, {{1, "3,3,3,3"}}, kEmptySensor1, "0.3"),
                            Line(kT4, {{1, "4,4,4,4"}}, kEmptySensor1, "0.4")}));
}

// A wrong line is passed over even when its time fits: at kT1 the line with three values gives way
// to the full line behind it. The last line has nothing behind it and is used with the fields it
// has, neither padded nor cut, so that output line becomes one field shorter or longer than the
// others.
TEST_F(TemperatureChannelsTest, LinesWithoutFourSeparatorsArePassedOverExceptTheLast) {
  struct Case {
    std::string last_line;
    std::string_view last_group;
  };
  const Case cases[] = {
      {At(kT3, "7,7,7"), "7,7,7"},          // 3 separators, used as the last line
      {At(kT3, "7,7,7,7,7"), "7,7,7,7,7"},  // 5 separators, likewise
      {At(kT3, "7,7,7,7"), "7,7,7,7"},
  };
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2"), At(kT3, "0.3")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_line);
    dir.Write("tempsensor5.csv",
              CrLf({"Time,T,D,H,Hu", At(kT1, "9,9,9"), At(kT1, "1,1,1,1"), At(kT2, "9,9,9,9,9"),
                    "junk", At(kT2, "2,2,2,2"), c.last_line}));
    EXPECT_EQ(Merge().exit_code, 0);
    EXPECT_EQ(Output(), CrLf({Header({{5, "T,D,H,Hu"}}, kEmptySensor1, "Rain"),
                              Line(kT1, {{5, "1,1,1,1"}}, kEmptySensor1, "0.1"),
                              Line(kT2, {{5, "2,2,2,2"}}, kEmptySensor1, "0.2"),
                              Line(kT3, {{5, c.last_group}}, kEmptySensor1, "0.3")}));
  }
}

// A file may be read in pieces of any size. Passing over a line once lost the
// line after it when that line ended exactly where a read ended: asking for
// the end of the file refilled the buffer under it.
TEST_F(TemperatureChannelsTest, EveryReadSizeGivesTheSameOutput) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2"), At(kT3, "0.3")}));
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,1,1,1"), At(kT2, "9,9,9"),
                                     At(kT2, "2,2,2,2"), At(kT3, "3,3,3,3")}));
  const std::string expected = CrLf({Header({{1, "T,D,H,Hu"}}, kEmptySensor1, "Rain"),
                                     Line(kT1, {{1, "1,1,1,1"}}, kEmptySensor1, "0.1"),
                                     Line(kT2, {{1, "2,2,2,2"}}, kEmptySensor1, "0.2"),
                                     Line(kT3, {{1, "3,3,3,3"}}, kEmptySensor1, "0.3")});
  for (std::size_t chunk = 1; chunk <= 80; ++chunk) {
    SCOPED_TRACE(chunk);
    platform.read_chunk = chunk;
    EXPECT_EQ(Merge().exit_code, 0);
    EXPECT_EQ(Output(), expected);
  }
}

TEST_F(TemperatureChannelsTest, HeaderWithWrongSeparatorCountGivesEmptyNames) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2")}));
  // The header is passed over; the first data line, met at the header
  // record, is ahead of it and waits for its own record.
  dir.Write("tempsensor3.csv", CrLf({"Time,T,D,H", At(kT1, "1,1,1,1"), At(kT2, "2,2,2,2")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{3, kEmptyChannel}}, kEmptySensor1, "Rain"),
                            Line(kT1, {{3, "1,1,1,1"}}, kEmptySensor1, "0.1"),
                            Line(kT2, {{3, "2,2,2,2"}}, kEmptySensor1, "0.2")}));
}

// The first name must be the same as in the Sensor.csv header, here "Time", for the other names to
// be taken over. Only the names are lost: the data lines of both files are still joined by their
// own time.
TEST_F(TemperatureChannelsTest, HeaderWithAnotherFirstNameGivesEmptyNames) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1")}));
  dir.Write("Sensor1.csv", CrLf({"Date,a,b,c,d,e,f,g,h", At(kT1, "1,2,3,4,5,6,7,8")}));
  dir.Write("tempsensor4.csv", CrLf({"Date,T,D,H,Hu", At(kT1, "1,1,1,1")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{4, kEmptyChannel}}, kEmptySensor1, "Rain"),
                            Line(kT1, {{4, "1,1,1,1"}}, "1,2,3,4,5,6,7,8", "0.1")}));
}

TEST_F(TemperatureChannelsTest, ShorterChannelAndSensor1GiveEmptyFieldsAfterTheirEnd) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2"), At(kT3, "0.3")}));
  dir.Write("Sensor1.csv", CrLf({"Time,a,b,c,d,e,f,g,h", At(kT1, "1,2,3,4,5,6,7,8")}));
  dir.Write("tempsensor6.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,1,1,1"), At(kT2, "2,2,2,2")}));
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{6, "T,D,H,Hu"}}, "a,b,c,d,e,f,g,h", "Rain"),
                            Line(kT1, {{6, "1,1,1,1"}}, "1,2,3,4,5,6,7,8", "0.1"),
                            Line(kT2, {{6, "2,2,2,2"}}, kEmptySensor1, "0.2"),
                            Line(kT3, {{6, kEmptyChannel}}, kEmptySensor1, "0.3")}));
}

// A line whose time the main file never shows must not hold its channel for
// the rest of the file, and lines behind the main time (a channel that starts
// earlier, an extra line) are passed over instead of putting the channel out
// of step. Sensor1.csv is joined the same way.
TEST_F(TemperatureChannelsTest, LinesWhoseTimeNeverAppearsDoNotStopTheChannel) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT3, "0.3"), At(kT4, "0.4")}));
  // Held at kT1 for kT2, which never comes; kT3 must still be found.
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,1,1,1"), At(kT2, "2,2,2,2"),
                                     At(kT3, "3,3,3,3"), At(kT4, "4,4,4,4")}));
  // Starts earlier than Sensor.csv.
  dir.Write("tempsensor2.csv",
            CrLf({"Time,T,D,H,Hu", At("2024-01-05 11:50", "0,0,0,0"),
                  At("2024-01-05 11:55", "0,0,0,0"), At(kT1, "1,1,1,1"), At(kT3, "3,3,3,3")}));
  // Ahead of the main time from the start, then a time between two records.
  dir.Write("tempsensor3.csv", CrLf({"Time,T,D,H,Hu", At(kT2, "2,2,2,2"), At(kT4, "4,4,4,4")}));
  dir.Write("Sensor1.csv", CrLf({"Time,a,b,c,d,e,f,g,h", At(kT1, "1,1,1,1,1,1,1,1"),
                                 At(kT2, "2,2,2,2,2,2,2,2"), At(kT4, "4,4,4,4,4,4,4,4")}));
  EXPECT_EQ(Merge().exit_code, 0);
  // At kT3 channel 3 has dropped its kT2 line and holds kT4, so its fields are empty there and
  // filled one record later; Sensor1.csv does the same. Channel 2 has no line left at kT4 and ends
  // with empty fields.
  EXPECT_EQ(
      Output(),
      CrLf({Header({{1, "T,D,H,Hu"}, {2, "T,D,H,Hu"}, {3, "T,D,H,Hu"}}, "a,b,c,d,e,f,g,h", "Rain"),
            Line(kT1, {{1, "1,1,1,1"}, {2, "1,1,1,1"}, {3, kEmptyChannel}}, "1,1,1,1,1,1,1,1",
                 "0.1"),
            Line(kT3, {{1, "3,3,3,3"}, {2, "3,3,3,3"}, {3, kEmptyChannel}}, kEmptySensor1, "0.3"),
            Line(kT4, {{1, "4,4,4,4"}, {2, kEmptyChannel}, {3, "4,4,4,4"}}, "4,4,4,4,4,4,4,4",
                 "0.4")}));
}

// The separator count alone does not keep junk out: "no time,1,2,3,4" has the required four, and
// its values would show in the output if it were joined without a matching time.
TEST_F(TemperatureChannelsTest, JunkChannelFileGivesEmptyFields) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1"), At(kT2, "0.2")}));
  dir.Write("tempsensor7.csv",
            "junk\r\n,,,,\r\n\x01\x02,x\r\nno time,1,2,3,4\r\n\x1A"
            "rest");
  EXPECT_EQ(Merge().exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{7, kEmptyChannel}}, kEmptySensor1, "Rain"),
                            Line(kT1, {{7, kEmptyChannel}}, kEmptySensor1, "0.1"),
                            Line(kT2, {{7, kEmptyChannel}}, kEmptySensor1, "0.2")}));
}

// A dash is emptied only with a separator on both sides, and the separator that closes one match
// cannot open the next. In "a,-,-,b" the first dash uses up the separator before the second, which
// therefore stays. A dash at the very start or end of the output line has a separator on one side
// only and stays too.
TEST_F(TemperatureChannelsTest, EmptySwitchEmptiesLoneDashFields) {
  struct Case {
    std::string main_line;
    bool empty;
    std::string expected;
  };
  const std::string t1(kT1);
  const std::string gap(41, ',');  // between the time and the Sensor.csv values
  const Case cases[] = {
      {At(kT1, "a,-,b"), true, t1 + gap + "a,,b"},
      {At(kT1, "-,b"), true, t1 + gap + ",b"},
      {At(kT1, "a,-,-,b"), true, t1 + gap + "a,,-,b"},  // only the first of two
      {At(kT1, "a,-"), true, t1 + gap + "a,-"},         // the last field
      {At(kT1, "-,-"), true, t1 + gap + ",-"},
      {"-,a,b", true, "-" + gap + "a,b"},  // the first field
      {At(kT1, "a,-,b"), false, t1 + gap + "a,-,b"},
      {At(kT1, "a,--,b"), true, t1 + gap + "a,--,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main_line);
    dir.Write("Sensor.csv", CrLf({"Time,A,B", c.main_line}));
    EXPECT_EQ(Merge(',', c.empty).exit_code, 0);
    EXPECT_EQ(Output(), CrLf({Header({}, kEmptySensor1, "A,B"), c.expected}));
  }
}

// The rule works on the joined output line, not on the channel's own text. The channel's last dash
// is emptied because the separator of channel 2 follows it, and the second stays because the first
// has used the separator between them.
TEST_F(TemperatureChannelsTest, EmptySwitchReachesChannelValues) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1")}));
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "-,-,3,-")}));
  EXPECT_EQ(Merge(',', true).exit_code, 0);
  EXPECT_EQ(Output(), CrLf({Header({{1, "T,D,H,Hu"}}, kEmptySensor1, "Rain"),
                            Line(kT1, {{1, ",-,3,"}}, kEmptySensor1, "0.1")}));
}

// Decimal commas must come through untouched, as in "0,1" and "1,5". The stray semicolon at the
// end of the Sensor1.csv header is removed even though it is the separator here, and the dash that
// ends the kT2 line stays as the last field.
TEST_F(TemperatureChannelsTest, SemicolonSeparatorRunsThroughEveryRule) {
  dir.Write("Sensor.csv", CrLf({"Time;Rain", "2024-01-05 12:00;0,1", "2024-01-05 12:05;-"}));
  dir.Write("Sensor1.csv", CrLf({"Time;a;b;c;d;e;f;g;h;", "2024-01-05 12:00;1;2;3;4;5;6;7;8"}));
  // The comma line has no semicolon separators and is passed over.
  dir.Write("tempsensor2.csv",
            CrLf({"Time;T;D;H;Hu", "2024-01-05 12:00,1,2,3,4", "2024-01-05 12:00;1,5;0,5;-;80"}));
  EXPECT_EQ(Merge(';', true).exit_code, 0);
  // The empty groups are written out with semicolons because kEmptyChannel and kEmptySensor1
  // contain commas.
  EXPECT_EQ(Output(), CrLf({Line("Time", {{2, "T;D;H;Hu"}}, "a;b;c;d;e;f;g;h", "Rain", true, ';'),
                            Line(kT1, {{2, "1,5;0,5;;80"}}, "1;2;3;4;5;6;7;8", "0,1", false, ';'),
                            Line(kT2, {{2, ";;;"}}, ";;;;;;;", "-", false, ';')}));
}

// A missing main file is no error: the run ends with 0 and prints nothing. The old text is put
// there to show that the output is replaced by an empty file, not left alone, and that a channel
// file by itself adds no lines.
TEST_F(TemperatureChannelsTest, MissingSensorFileGivesAnEmptyOutput) {
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,1,1,1")}));
  dir.Write("allsensors.csv", "left from an earlier run\r\n");
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(Output(), "");
}

// The system's error number becomes the exit code, and the console names the file that failed.
TEST_F(TemperatureChannelsTest, OutputThatCannotBeCreatedEndsTheRunWithTheErrorNumber) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1")}));
  platform.faults = {{.operation = Operation::kCreate, .file = "allsensors.csv", .error = EACCES}};
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, EACCES);
  EXPECT_EQ(result.console, IoFailureLine("allsensors.csv", EACCES));
  EXPECT_FALSE(dir.Exists("allsensors.csv"));
}

TEST_F(TemperatureChannelsTest, WriteFailureEndsTheRunWithTheErrorNumber) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1")}));
  platform.faults = {{.operation = Operation::kWrite, .file = "allsensors.csv", .error = ENOSPC}};
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, ENOSPC);
  EXPECT_EQ(result.console, IoFailureLine("allsensors.csv", ENOSPC));
}

TEST_F(TemperatureChannelsTest, ReadFailureEndsTheRunWithTheErrorNumber) {
  dir.Write("Sensor.csv", CrLf({"Time,Rain", At(kT1, "0.1")}));
  // A few bytes a read, so that the failing second read comes mid-file.
  dir.Write("tempsensor1.csv", CrLf({"Time,T,D,H,Hu", At(kT1, "1,1,1,1")}));
  platform.faults = {
      {.operation = Operation::kRead, .file = "tempsensor1.csv", .nth = 2, .error = EIO}};
  // The first read delivers "Time,T,D", so the second one fails inside the header line.
  platform.read_chunk = 8;
  testing::MergeResult result = Merge();
  EXPECT_EQ(result.exit_code, EIO);
  EXPECT_EQ(result.console, IoFailureLine("tempsensor1.csv", EIO));
  // The cut file never takes the name allsensors.csv, and is removed.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Sensor.csv", "tempsensor1.csv"}));
}

}  // namespace
}  // namespace tornquil
