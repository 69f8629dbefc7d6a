#include "wswin/wswin_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "real_headers.h"
#include "run/end_run.h"
#include "run/run_context.h"
#include "support/stage_run.h"
#include "support/test_platform.h"
#include "text/record_date.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::RecordingFile;
using testing::TestPlatform;

// A merge pass in progress: an open WSWin file that records its bytes, a
// console, and the combined header already split.
class WswinRecordTest : public ::testing::Test {
 protected:
  WswinRecordTest() {
    auto file = std::make_unique<RecordingFile>();
    wswin_ = file.get();
    platform_.next = std::move(file);
    EXPECT_FALSE(file_.writer.Create(platform_, OutputFolder{}, "out/EXP06_24.csv"));
    SetHeader(123, ',');
  }

  void SetHeader(int count, char separator) {
    std::string line;
    for (int field = 1; field <= count; ++field) {
      line += 'h';
      line += std::to_string(field);
      line += separator;
    }
    SetHeaderLines(line, line, separator);
  }

  // The combined header line and the main header line it begins with.
  void SetHeaderLines(const std::string& combined, const std::string& main, char separator) {
    run_.context.options.separator = separator;
    SplitFields(combined, separator, *header_);
    SetWswinHeader(state_, *header_, combined, main, separator);
  }

  // `count` fields: "no date", then "1", "2", ... so that column values name
  // their fields; fields 54 to 57 read as numbers under a heading without unit.
  static std::string Record(int count, char separator) {
    std::string line = "no date";
    for (int field = 2; field <= count; ++field) {
      line += separator;
      line += std::to_string(field);
    }
    return line;
  }

  // Writes the record's line; a failure ends the run as the run ends it.
  Status Write(std::string_view record) {
    Failure failure = WriteWswinRecord(record, std::nullopt, run_.context.options,
                                       run_.context.text, run_.context.console, state_, file_);
    return failure ? EndRun(run_.context, failure) : Status::Continue();
  }

  testing::InMemoryOutputPlatform platform_;
  testing::StageRun run_{platform_};
  RecordingFile* wswin_ = nullptr;
  WswinFile file_;
  std::unique_ptr<FieldArray> header_ = std::make_unique<FieldArray>();
  WswinRecordState state_;
};

const char kLayout90Line[] =
    ";;2;3;5;6;7;10;12;11;16;13;14;21;22;25;26;29;30;33;34;37;38;41;42;68;69;70;71;"
    "53;8,2;8,3;8,5;84;85;86;87";

TEST_F(WswinRecordTest, WritesTheLineOfARecordWithALayout) {
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  EXPECT_EQ(wswin_->bytes(), CrLf({kLayout90Line}));
  EXPECT_EQ(state_.line, kLayout90Line);
  EXPECT_EQ(state_.field_count, 90);
  EXPECT_EQ(state_.lines_written, 1);
  EXPECT_EQ(run_.console.bytes(), "");
}

TEST_F(WswinRecordTest, SplitsAtTheRunsSeparator) {
  SetHeader(123, ';');
  ASSERT_TRUE(Write(Record(90, ';')).ok());
  EXPECT_EQ(wswin_->bytes(), CrLf({kLayout90Line}));
  ASSERT_TRUE(Write(Record(90, ',')).ok());  // one field only
  EXPECT_EQ(state_.field_count, 1);
  EXPECT_EQ(run_.console.bytes(), CrLf({"unknown format - fields: 1 "}));
}

TEST_F(WswinRecordTest, ReportsARecordWithoutLayoutAndWritesNothingForIt) {
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  ASSERT_TRUE(Write(Record(95, ',')).ok());
  ASSERT_TRUE(Write(Record(123, ',')).ok());  // the header names neither VPD nor Wind
  ASSERT_TRUE(Write("").ok());
  EXPECT_EQ(run_.console.bytes(),
            CrLf({"unknown format - fields: 95 ", "unknown format - fields: 123 ",
                  "unknown format - fields: 0 "}));
  EXPECT_EQ(wswin_->bytes(), CrLf({kLayout90Line}));
  EXPECT_EQ(state_.lines_written, 1);
  EXPECT_EQ(state_.field_count, 0);
  EXPECT_EQ(state_.line, kLayout90Line);  // the last line built stays
}

TEST_F(WswinRecordTest, EveryRecordGetsItsLayoutAnew) {
  ASSERT_TRUE(Write(Record(92, ',')).ok());
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  ASSERT_TRUE(Write(Record(92, ',')).ok());
  std::string lines = wswin_->bytes();
  EXPECT_EQ(state_.lines_written, 3);
  EXPECT_EQ(lines.substr(0, 12), ";;2;3;12;4;5");                // Layout91
  EXPECT_NE(lines.find("\r\n;;2;3;5;6;7;"), std::string::npos);  // Layout90
  EXPECT_EQ(lines.substr(lines.size() - 14), ";85;86;87;88\r\n");
}

TEST_F(WswinRecordTest, ConvertsByTheHeadingsOfEachLayoutsOwnFields) {
  // Field 5 is in miles per hour: Layout90 takes it into column 3, Layout102
  // into column 5, and field 12 (column 3 of Layout102) has no unit.
  std::string header_line;
  for (int field = 1; field <= 123; ++field) {
    header_line += 'h';
    header_line += std::to_string(field);
    header_line += field == 5 ? "(mph)," : ",";
  }
  SetHeaderLines(header_line, header_line, ',');
  const std::string layout90 =
      ";;2;3;8,0;6;7;10;12;11;16;13;14;21;22;25;26;29;30;33;34;37;38;41;42;"
      "68;69;70;71;53;8,2;8,3;8,5;84;85;86;87";
  const std::string layout102 =
      ";;2;3;12;4;8,0;8;10;9;17;13;14;22;25;26;29;30;33;34;37;38;41;42;45;"
      "71;72;73;74;8,2;8,3;8,5;8,6;95;96;97;98";
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  ASSERT_TRUE(Write(Record(102, ',')).ok());
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  EXPECT_EQ(wswin_->bytes(), CrLf({layout90, layout102, layout90}));
}

// A file that gathers its lines in blocks, as a file on disk does, and keeps
// what it was given where the test can read it after the file is gone.
class BlockRecordingFile : public File {
 public:
  explicit BlockRecordingFile(std::string& bytes) : bytes_(bytes) {}
  std::size_t WriteBufferBytes() const override { return 16 * 1024; }
  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return 0;
  }
  int Write(std::string_view data) override {
    bytes_.append(data);
    return 0;
  }
  int Close() override { return 0; }

 private:
  std::string& bytes_;
};

TEST_F(WswinRecordTest, LinesPutIntoTheFilesBlockAreThoseWrittenWhole) {
  // Converted and passed values, with and without a date read before, with
  // and without -empty, over more lines than one block holds: the same bytes
  // as the lines written one by one.
  std::string header_line;
  for (int field = 1; field <= 123; ++field) {
    header_line += 'h';
    header_line += std::to_string(field);
    header_line += field == 5 ? "(mph)," : field == 84 ? "(in)," : ",";
  }
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    SetHeaderLines(header_line, header_line, ',');
    run_.context.options.empty = empty;
    std::string in_blocks;
    WswinFile block_file;
    platform_.next = std::make_unique<BlockRecordingFile>(in_blocks);
    ASSERT_FALSE(block_file.writer.Create(platform_, OutputFolder{}, "out/EXP07_24.csv"));
    WswinRecordState block_state;
    SetWswinHeader(block_state, *header_, header_line, header_line, ',');
    const std::string before = wswin_->bytes();
    const std::int64_t without_date_before = state_.lines_without_date;
    for (int n = 0; n < 400; ++n) {
      std::string record =
          n % 3 == 0 ? "no date" : "2024/6/" + std::to_string(n % 28 + 1) + " 1:05";
      const int count = n % 2 == 0 ? 90 : 102;
      for (int field = 2; field <= count; ++field) {
        record += ',';
        record += field % 7 == 0 ? "--" : std::to_string(field * n % 1000) + ".5";
      }
      const std::optional<DateTime> station =
          n % 3 == 0 ? std::nullopt
                     : ReadStationTimeField(std::string_view(record).substr(0, record.find(',')),
                                            run_.context.text);
      ASSERT_TRUE(Write(record).ok());
      ASSERT_FALSE(WriteWswinRecord(record, n % 2 == 0 ? station : std::nullopt,
                                    run_.context.options, run_.context.text, run_.context.console,
                                    block_state, block_file));
    }
    ASSERT_FALSE(block_file.writer.Commit());
    EXPECT_GT(in_blocks.size(), 3 * 16 * 1024u);
    EXPECT_EQ(in_blocks, wswin_->bytes().substr(before.size()));
    // Every third record has no date.
    EXPECT_EQ(block_state.lines_without_date, 134);
    EXPECT_EQ(state_.lines_without_date - without_date_before, 134);
  }
}

TEST_F(WswinRecordTest, EmptySwitchClearsDashValues) {
  std::string record = "no date,--";
  for (int field = 3; field <= 90; ++field) record += ",---";
  run_.context.options.empty = true;
  ASSERT_TRUE(Write(record).ok());
  // Column 1 takes field 2 ("--"), which vanishes whole; columns 29 to 31
  // take fields 54 to 56, which are no numbers and so become "--" first.
  std::string expected = ";;";
  for (int k = 2; k <= 28; ++k) expected += ";-";
  expected += ";;;";
  for (int k = 32; k <= 35; ++k) expected += ";-";
  EXPECT_EQ(wswin_->bytes(), CrLf({expected}));
}

// A German console's export: main and all-sensors header, 92 fields.
class GermanConsoleTest : public WswinRecordTest {
 protected:
  GermanConsoleTest() {
    std::string extras = testing::kGermanAllSensorsHeader;
    SetHeaderLines(testing::kGermanMainHeader + extras.substr(extras.find(',')),
                   testing::kGermanMainHeader, ',');
  }

  static constexpr char kMain[] =
      ",24.1,50,15.2,80,11.7,15.2,0.5,1.2,235,980.0,1019.7,12.5,1,0.0,0.3,1.2,3.4,20.1,150.3,--";
  static constexpr char kExtras[] =
      // Channels 1 to 8: temperature, dew point, heat index, humidity.
      ",21.1,12.1,21.1,51,22.2,12.2,22.2,52,23.3,12.3,23.3,53,24.4,12.4,24.4,54"
      ",25.5,12.5,25.5,55,26.6,12.6,26.6,56,--,--,--,--,--,--,--,--"
      ",66,33,0,--,--,--,--,--"            // leaf wetness 1 to 8
      ",0,--,--,--,--,--,--"               // lightning, air quality
      ",41,42,43,44,--,--,--,--"           // soil moisture 1 to 8
      ",--,--,--,--,--,--,--,--"           // leak, particles
      ",18.1,18.2,18.3,18.4,--,--,--,--";  // WN34 1 to 8
};

TEST_F(GermanConsoleTest, KeepsLayout91AndMapsAMainRecordWithoutExtrasByName) {
  ASSERT_TRUE(Write(std::string("2023/6/1 0:05") + kMain + kExtras).ok());
  ASSERT_TRUE(Write(std::string("2023/6/1 0:10") + kMain).ok());
  ASSERT_TRUE(Write(std::string("2023/6/1 0:15") + kMain).ok());
  const std::string main_values = "24,1;50;1019,7;15,2;80;1,8;235;4,3;1,2;12,5;1";
  EXPECT_EQ(wswin_->bytes(), CrLf({"01.06.2023;00:05;" + main_values +
                                       ";21,1;51;22,2;52;23,3;53;24,4;54;25,5;55;26,6;56"
                                       ";41;42;43;44;10,0;5,0;0,0;--;18,1;18,2;18,3;18,4",
                                   "01.06.2023;00:10;" + main_values + std::string(24, ';'),
                                   "01.06.2023;00:15;" + main_values + std::string(24, ';')}));
  EXPECT_EQ(run_.console.bytes(), "");
  EXPECT_EQ(run_.notices.bytes(),
            "warning: no WSWin layout for records of 21 fields: WSWin values taken by column name, "
            "11 of 35 found\r\n");
  EXPECT_EQ(state_.lines_written, 3);
}

// A gateway's main header with the beginning of its all-sensors header; the
// gateway ends every all-sensors line with a comma.
class GatewayTest : public WswinRecordTest {
 protected:
  GatewayTest() {
    SetHeaderLines(testing::kGatewayMainHeader + std::string(",Timestamp,CH1 Temperature(\xC2\xB0"
                                                             "C)"),
                   testing::kGatewayMainHeader, ',');
  }

  static constexpr char kMain[] =
      "2024-06-01 12:00,1717243200,23.4,45,18.9,62,11.5,18.9,0.83,5.0,7.5,270,1002.1,1013.6,523.4,"
      "4,0.0,0.0,0.0,2.4,5.1,30.2,250.7,0.0,0.0,0.0,2.6,5.3,31.0,251.2";
};

TEST_F(GatewayTest, MapsItsRecordsByName) {
  ASSERT_TRUE(Write(std::string(kMain) + ",1717243200,21.5,").ok());
  ASSERT_TRUE(Write(kMain).ok());  // without its extra values
  // Wind and gust in mph become km/h.
  const std::string main_values =
      "01.06.2024;12:00;23,4;45;1013,6;18,9;62;8,0;270;12,1;2,4;523,4;4";
  EXPECT_EQ(wswin_->bytes(), CrLf({main_values + ";21,5" + std::string(23, ';'),
                                   main_values + std::string(24, ';')}));
  EXPECT_EQ(run_.console.bytes(), "");
  EXPECT_EQ(run_.notices.bytes(),
            CrLf({"warning: no WSWin layout for records of 32 fields: WSWin values taken by column "
                  "name, 12 of 35 found",
                  "warning: no WSWin layout for records of 30 fields: WSWin values taken by column "
                  "name, 11 of 35 found"}));
}

TEST_F(GatewayTest, ARecordThatTheHeaderDoesNotDescribeHasNoLine) {
  // One value too many or too few, without the trailing comma that would
  // account for the one too many.
  ASSERT_TRUE(Write(std::string(kMain) + ",1717243200,21.5,7").ok());
  ASSERT_TRUE(Write(std::string(kMain) + ",1717243200").ok());
  ASSERT_TRUE(Write(std::string(kMain) + ",1717243200,21.5,,").ok());
  EXPECT_EQ(wswin_->bytes(), "");
  EXPECT_EQ(run_.console.bytes(),
            CrLf({"unknown format - fields: 33 ", "unknown format - fields: 31 ",
                  "unknown format - fields: 33 "}));
  EXPECT_EQ(run_.notices.bytes(), "");
  EXPECT_EQ(state_.lines_written, 0);
}

TEST_F(WswinRecordTest, MapsByNameWhereTheNamesContradictTheLayout) {
  // Layout90 would read the outdoor humidity as pressure, the gust as
  // outdoor humidity and the wind as wind direction.
  std::string header;
  for (int field = 1; field <= 90; ++field) {
    if (field > 1) header += ',';
    header += field == 4    ? "Outdoor Temperature(\xC2\xB0"
                              "F)"
              : field == 5  ? "Outdoor Humidity(%)"
              : field == 7  ? "Gust(km/h)"
              : field == 12 ? "Wind(km/h)"
                            : "h" + std::to_string(field);
  }
  SetHeaderLines(header, header, ',');
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  EXPECT_EQ(wswin_->bytes(), CrLf({";;;;;-15,6;5;12;;7" + std::string(27, ';'),
                                   ";;;;;-15,6;5;12;;7" + std::string(27, ';')}));
  EXPECT_EQ(run_.notices.bytes(),
            "warning: the column names contradict the WSWin layout for records of 90 fields: WSWin "
            "values taken by column name, 4 of 35 found\r\n");
  EXPECT_EQ(run_.console.bytes(), "");
}

TEST_F(WswinRecordTest, ValuesHaveNoDigitGroupsWhateverTheRegionalSettings) {
  run_.context.text.has_group_separator = true;
  run_.context.text.group_separator = '.';
  std::string header;
  for (int field = 1; field <= 90; ++field) {
    if (field > 1) header += ',';
    header += field == 16   ? "Daily Rain(in)"
              : field == 13 ? "Solar(lux)"
                            : "h" + std::to_string(field);
  }
  SetHeaderLines(header, header, ',');
  std::string record = "2024/6/1 0:05";
  for (int field = 2; field <= 90; ++field) {
    record += field == 16 ? ",39.37" : field == 13 ? ",150000" : ",1013.2";
  }
  ASSERT_TRUE(Write(record).ok());
  // Layout90: column 9 (daily rain) takes field 16, column 10 (solar) field
  // 13; columns 29 to 31 take fields 54 to 56, divided by 6.6.
  std::string expected = "01.06.2024;00:05";
  for (int column = 1; column <= 35; ++column) {
    expected += column == 9                    ? ";1000,00"
                : column == 10                 ? ";1183,90"
                : column >= 29 && column <= 31 ? ";153,5"
                                               : ";1013,2";
  }
  EXPECT_EQ(wswin_->bytes(), CrLf({expected}));
}

TEST_F(WswinRecordTest, AWriteFailureEndsTheRunWithTheErrorNumber) {
  wswin_->FailWritesWith(28);
  Status status = Write(Record(90, ','));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.exit_code(), 28);
  EXPECT_EQ(run_.console.bytes(), testing::CrLf({testing::IoErrorLine("out/EXP06_24.csv", 28)}));
  EXPECT_EQ(state_.lines_written, 0);
}

TEST_F(WswinRecordTest, AConsoleFailureEndsTheRunWithTheErrorNumber) {
  run_.console.FailWritesWith(5);
  Status status = Write(Record(95, ','));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.exit_code(), 5);
  // What the WSWin file holds is told by the count of lines written to it.
  EXPECT_EQ(state_.lines_written, 0);
}

}  // namespace
}  // namespace tornquil
