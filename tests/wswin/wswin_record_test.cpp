#include "wswin/wswin_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_platform.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::RecordingFile;
using testing::TestPlatform;

// A merge pass in progress: an open WSWin file that records its bytes, a
// console, and the combined header already split.
class WswinRecordTest : public ::testing::Test {
 protected:
  WswinRecordTest() : context_(platform_, console_) {
    auto file = std::make_unique<RecordingFile>();
    wswin_ = file.get();
    context_.files.wswin_file = LineWriter(std::move(file));
    context_.paths.output_directory = "out/";
    context_.wswin_file_name = "EXP06_24.csv";
    SetHeader(123, ',');
  }

  void SetHeader(int count, char separator) {
    std::string line;
    for (int field = 1; field <= count; ++field) {
      line += 'h';
      line += std::to_string(field);
      line += separator;
    }
    SplitFields(line, separator, *header_);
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

  Status Write(std::string_view record) {
    return WriteWswinRecord(context_, record, *header_, state_);
  }

  TestPlatform platform_;
  RecordingFile console_;
  RecordingFile* wswin_ = nullptr;
  RunContext context_;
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
  EXPECT_EQ(console_.bytes(), "");
}

TEST_F(WswinRecordTest, SplitsAtTheRunsSeparator) {
  context_.options.separator = ';';
  SetHeader(123, ';');
  ASSERT_TRUE(Write(Record(90, ';')).ok());
  EXPECT_EQ(wswin_->bytes(), CrLf({kLayout90Line}));
  ASSERT_TRUE(Write(Record(90, ',')).ok());  // one field only
  EXPECT_EQ(state_.field_count, 1);
  EXPECT_EQ(console_.bytes(), CrLf({"unknown format - fields: 1 "}));
}

TEST_F(WswinRecordTest, ReportsARecordWithoutLayoutAndWritesNothingForIt) {
  ASSERT_TRUE(Write(Record(90, ',')).ok());
  ASSERT_TRUE(Write(Record(95, ',')).ok());
  ASSERT_TRUE(Write(Record(123, ',')).ok());  // the header names neither VPD nor Wind
  ASSERT_TRUE(Write("").ok());
  EXPECT_EQ(console_.bytes(), CrLf({"unknown format - fields: 95 ", "unknown format - fields: 123 ",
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
  SplitFields(header_line, ',', *header_);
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

TEST_F(WswinRecordTest, EmptySwitchClearsDashValues) {
  std::string record = "no date,--";
  for (int field = 3; field <= 90; ++field) record += ",---";
  context_.options.empty = true;
  ASSERT_TRUE(Write(record).ok());
  // Column 1 takes field 2 ("--"), which vanishes whole; columns 29 to 31
  // take fields 54 to 56, which are no numbers and so become "--" first.
  std::string expected = ";;";
  for (int k = 2; k <= 28; ++k) expected += ";-";
  expected += ";;;";
  for (int k = 32; k <= 35; ++k) expected += ";-";
  EXPECT_EQ(wswin_->bytes(), CrLf({expected}));
}

TEST_F(WswinRecordTest, AWriteFailureEndsTheRunWithTheErrorNumber) {
  wswin_->FailWritesWith(28);
  Status status = Write(Record(90, ','));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.exit_code(), 28);
  EXPECT_EQ(console_.bytes(), "I/O error on file out/EXP06_24.csv: " + platform_.DescribeError(28) +
                                  " (error 28)\r\n");
  EXPECT_EQ(state_.lines_written, 0);
  EXPECT_FALSE(context_.files.wswin_file.is_open());
}

TEST_F(WswinRecordTest, AConsoleFailureEndsTheRunWithTheErrorNumber) {
  console_.FailWritesWith(5);
  Status status = Write(Record(95, ','));
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.exit_code(), 5);
  // The run has closed (and so released) the WSWin file: what it holds is
  // told by the count of lines written to it.
  EXPECT_EQ(state_.lines_written, 0);
  EXPECT_FALSE(context_.files.wswin_file.is_open());
}

}  // namespace
}  // namespace tornquil
