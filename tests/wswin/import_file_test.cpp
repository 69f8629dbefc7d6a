// The WSWin import file: its name, its creation with the code line, and the
// date and time columns of its data lines.
#include "wswin/import_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/failure.h"
#include "run/run_paths.h"
#include "support/fault_platform.h"
#include "support/stage_run.h"
#include "support/test_platform.h"
#include "support/text_settings_2025.h"
#include "text/record_date.h"

namespace tornquil {
namespace {

using testing::CrLf;
using testing::TempDir;
using testing::TestPlatform;

using testing::Settings2025;

// A WSWin data line has 37 columns, the date, the time and 35 values, and the code line must match
// that count for the codes to stand above their values.
TEST(WswinCodeLine, IsTwoEmptyColumnsAndThirtyFiveCodes) {
  // 36 separators make 37 columns: 2 empty ones and 35 codes.
  EXPECT_EQ(std::count(kWswinCodeLine.begin(), kWswinCodeLine.end(), ';'), 36);
  // The first code follows two separators, so it stands in column 3, after date and time.
  EXPECT_EQ(kWswinCodeLine.substr(0, 5), ";;1;1");
  EXPECT_EQ(kWswinCodeLine.substr(kWswinCodeLine.size() - 3), ";16");
}

TEST(ExpFileName, NamesTheFileByTheMonthOfTheFirstDate) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The text has to be a date and nothing more than a blank after it: "2023-03-15 " gives March
  // 2023, while the same date followed by 14:05 gives no name.
  const Case cases[] = {
      {"2023-03-15 ", "EXP03_23.csv"},
      {"2023/03/15 ", "EXP03_23.csv"},
      {"2023-03-15", "EXP03_23.csv"},
      {"2023/3/5 ", "EXP03_23.csv"},
      {"1999-12-31 ", "EXP12_99.csv"},
      {"2000-01-01 ", "EXP01_00.csv"},
      {"23-03-15 ", "EXP03_23.csv"},  // two-digit year, run in 2025
      {"3-15 ", "EXP03_25.csv"},      // no year: the current one
      // No date: no name yet.
      {"15.03.2023 ", ""},
      {"2023-03-15 14:05", ""},
      {"2023/03-15 ", ""},
      {"2023-02-30 ", ""},
      {"Time ", ""},
      {"", ""},
  };
  const TextSettings settings = Settings2025();
  for (const Case& c : cases) {
    // The name of the date that the text begins with, as the run reads it.
    std::optional<DateTime> date = ReadRecordDate(c.text, settings);
    // ExpFileName is called only when a date was read; an empty string stands for "no name" in the
    // table.
    EXPECT_EQ(date ? ExpFileName(*date, settings) : "", c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(WswinDateTime, WritesDateAndTimeColumns) {
  struct Case {
    std::string field;
    std::string expected;
  };
  // Seconds are cut, not rounded, so 14:05:59 stays 14:05. A time without a date falls on 30
  // December 1899, day zero of the date count.
  const Case cases[] = {
      {"2023-03-15 14:05:59", "15.03.2023;14:05"},
      {"2023-03-15 14:05", "15.03.2023;14:05"},
      {"2023-03-15 00:00", "15.03.2023;00:00"},
      {"2023-03-15 00:00:30", "15.03.2023;00:00"},
      {"2023-03-15", "15.03.2023;00:00"},
      {"2023/03/15 07:30", "15.03.2023;07:30"},
      {"2023/3/5 7:30", "05.03.2023;07:30"},
      {"2023-03-15 1:30 PM", "15.03.2023;13:30"},
      {"12:30", "30.12.1899;12:30"},
      {"23-03-15 14:05", "15.03.2023;14:05"},  // two-digit year, run in 2025
      // No date-time: two empty columns.
      {"", ";"},
      {"Time", ";"},
      {"15.03.2023 14:05", ";"},
      {"2023-03-15T14:05", ";"},
      {"2023-02-30 14:05", ";"},
      {"2023-03-15 24:00", ";"},
      {"2023/03-15 14:05", ";"},
  };
  const TextSettings settings = Settings2025();
  for (const Case& c : cases) {
    // The text already in the line shows that the columns are appended and that nothing before
    // them is lost.
    std::string line = "start;";
    WswinDateTime(c.field, settings, line);
    EXPECT_EQ(line, "start;" + c.expected) << "field \"" << c.field << "\"";
  }
}

// Regional settings with "." between hours and minutes: the station's ":"
// still reads, and WSWin's column stays "hh:mm".
TEST(WswinDateTime, RegionalTimeSeparatorChangesNothing) {
  TextSettings settings = Settings2025();
  settings.time_separator = '.';
  const std::pair<std::string, std::string> cases[] = {
      {"2024/6/1 0:05", "01.06.2024;00:05"},
      {"2024/6/1 0.05", "01.06.2024;00:05"},
      {"2024/6/1 0:00", "01.06.2024;00:00"},
      {"2023-03-15 14:05:59", "15.03.2023;14:05"},
  };
  for (const auto& [field, expected] : cases) {
    std::string line;
    WswinDateTime(field, settings, line);
    EXPECT_EQ(line, expected) << "field \"" << field << "\"";
  }
}

TEST(WswinDateTime, ArbitraryFieldsGiveTwoColumns) {
  const TextSettings settings = Settings2025();
  // The explicit length 4 keeps the bytes after the leading NUL, at which a plain literal would
  // end. The last field is 11 + 244 + 4 = 259 characters long.
  const std::string fields[] = {std::string(255, '9'), std::string(255, ':'), std::string(255, ' '),
                                std::string("\0\xff\x01:", 4),
                                "2023-03-15 " + std::string(244, ' ') + "1:00"};
  for (const std::string& field : fields) {
    std::string line;
    WswinDateTime(field, settings, line);
    // Either both columns are empty, or the line is "dd.mm.yyyy;hh:mm": 10 + 1 + 5 = 16 characters
    // with the separator at index 10. No field may give a partly filled pair.
    EXPECT_TRUE(line == ";" || (line.size() == 16 && line[10] == ';')) << line;
  }
}

// The WSWin file of a run started at the test platform's fixed clock (15
// June 2024 17:50:03) in a temporary output directory; a failure ends the
// run as the run ends it.
struct WswinFixture {
  // Members are destroyed in reverse order of declaration, so the file goes before the run and the
  // directory it was created in. The platform is held by reference and has to outlive the fixture.
  explicit WswinFixture(Platform& platform) : platform(platform), run(platform) {}

  // Returns -1 when the file was created and the run may go on, otherwise the exit code with which
  // the run ends.
  int Create(const std::string& path) {
    return run.End(CreateWswinFile(platform, OutputFolder{}, path, &file));
  }

  Platform& platform;
  TempDir dir;
  testing::StageRun run;
  OutputFile file;
};

TEST(CreateWswinFile, WritesTheCodeLineUnderTheCollectedName) {
  TestPlatform platform;
  WswinFixture fixture(platform);
  fixture.dir.Write("EXP03_23.csv", "an older file that is replaced\r\n");
  // An assertion that stops the test, because the checks below need an open file.
  ASSERT_EQ(fixture.Create(fixture.dir.path() + "EXP03_23.csv"), -1);
  EXPECT_TRUE(fixture.file.is_open());
  // The older file stays until the new one is complete.
  EXPECT_EQ(fixture.dir.Read("EXP03_23.csv"), "an older file that is replaced\r\n");
  // Commit returns a value that is true on failure, hence EXPECT_FALSE for success.
  EXPECT_FALSE(fixture.file.Commit());
  // The new content replaces the old one as a whole; no part of the older, differently sized text
  // remains.
  EXPECT_EQ(fixture.dir.Read("EXP03_23.csv"), CrLf({kWswinCodeLine}));
  EXPECT_EQ(fixture.run.console.bytes(), "");
}

TEST(WswinFileName, TheFirstRecordsMonthOrElseTheStartTime) {
  // Written as yymmddhhmmss, this start time is the 240615175003 of the fallback name.
  const DateTime start{2024, 6, 15, 17, 50, 3, 0};
  const TextSettings settings = Settings2025();
  EXPECT_EQ(WswinFileName(DateTime{2023, 3, 15}, start, settings), "EXP03_23.csv");
  EXPECT_EQ(WswinFileName(std::nullopt, start, settings), "240615175003-WSWinImport.csv");
}

TEST(CreateWswinFile, EmptyOutputDirectoryIsTheCurrentDirectory) {
  TestPlatform platform;
  WswinFixture fixture(platform);
  // The current directory belongs to the whole process. It is put back before the first assertion,
  // since a failing ASSERT_EQ leaves the test at once and would strand later tests in the
  // temporary directory.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(fixture.dir.path());
  const int exit_code = fixture.Create("EXP06_24.csv");
  // Committed before the directory is switched back, so that the relative name means the same
  // place for both steps.
  const bool commit_failed = static_cast<bool>(fixture.file.Commit());
  std::filesystem::current_path(previous);
  ASSERT_EQ(exit_code, -1);
  EXPECT_FALSE(commit_failed);
  EXPECT_EQ(fixture.dir.Read("EXP06_24.csv"), CrLf({kWswinCodeLine}));
}

TEST(CreateWswinFile, DirectoryThatCannotBeWrittenEndsTheRunWithFive) {
  TestPlatform platform;
  WswinFixture fixture(platform);
  // The subdirectory "missing" is never made, so the file cannot be created there.
  const std::string path = fixture.dir.path() + "missing/240615175003-WSWinImport.csv";
  EXPECT_EQ(fixture.Create(path), 5);
  EXPECT_EQ(fixture.run.console.bytes(), "Cannot write file " + path + "!\a\r\n");
  EXPECT_FALSE(fixture.file.is_open());
  // The failed attempt must not create the directory itself.
  EXPECT_FALSE(fixture.dir.Exists("missing"));
}

TEST(CreateWswinFile, FailedCodeLineEndsTheRunWithTheErrorNumber) {
  testing::FaultPlatform platform;
  // Only writing fails, not creating the file, so the error arises at the code line.
  platform.faults = {{.operation = Operation::kWrite, .file = "EXP03_23.csv", .error = 28}};
  WswinFixture fixture(platform);
  const std::string path = fixture.dir.path() + "EXP03_23.csv";
  // The exit code is the error number of the write itself, unlike the fixed 5 for a file that
  // cannot be created.
  EXPECT_EQ(fixture.Create(path), 28);
  EXPECT_EQ(fixture.run.console.bytes(), CrLf({testing::IoErrorLine(path, 28)}));
}

}  // namespace
}  // namespace tornquil
